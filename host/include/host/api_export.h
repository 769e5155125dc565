// Marks the functions and interfaces that the host library exports to plugins.
//
// The plugin builds with hidden visibility; everything declared here keeps
// default visibility so that the plugin and the host agree on one definition
// (and one type identity) of each host interface.
#pragma once

#if defined(_WIN32)
#  if defined(ASAAPI_BUILDING_HOST)
#    define ASAAPI_API __declspec(dllexport)
#  else
#    define ASAAPI_API __declspec(dllimport)
#  endif
#else
#  define ASAAPI_API __attribute__((visibility("default")))
#endif
