#include "runtime/registry_testing.h"
