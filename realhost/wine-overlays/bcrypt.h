// Wine 8's bcrypt.h lacks the SDK's BCRYPT_SUCCESS, with which the host's
// server id generation (Ark/HooksImpl.cpp) checks BCryptGenRandom.
#pragma once

#include_next <bcrypt.h>

#ifndef BCRYPT_SUCCESS
#  define BCRYPT_SUCCESS(status) (((NTSTATUS)(status)) >= 0)
#endif
