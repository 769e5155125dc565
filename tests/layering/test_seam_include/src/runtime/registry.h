#pragma once
#include "registry_testing.h"
