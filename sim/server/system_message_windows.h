// The system's own words for a Windows error code, in UTF-8, on one line.
// Some messages name the file they are about as "%1" ("%1 is not a valid
// Win32 application."): `subject` stands in for it, so no literal %1 reaches
// an operator. Windows only.
#pragma once

#include <string>

namespace simserver {

std::string SystemMessage(unsigned long code, const std::string& subject);

}  // namespace simserver
