// POSIX: argv is the bytes the caller passed; file names are bytes too.
#include "utf8_arguments.h"

Utf8Arguments::Utf8Arguments(int argc, char** argv) : strings_(argv, argv + argc) {
  for (std::string& argument : strings_) {
    pointers_.push_back(argument.data());
  }
  pointers_.push_back(nullptr);
}
