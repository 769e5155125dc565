# ASAAPI_DIR: the pinned AsaApi host tree (the folder holding Core/), which
# every build needs: the simulated build for the host's bundled spdlog, the
# real-host build for all of the host's headers. Unset, it takes the choice
# scripts/asaapi-tree makes (the environment's ASAAPI_DIR, ../shared/asaapi
# beside the repository, then the cache folder scripts/setup fetches into);
# where that script cannot run, the environment's ASAAPI_DIR. Configuring
# fails at once, in one line, when there is no tree.

set(ASAAPI_DIR "" CACHE PATH "The AsaApi host tree: the folder holding Core/ (run scripts/setup to fetch it)")

if(ASAAPI_DIR STREQUAL "")
  if(CMAKE_HOST_UNIX)
    execute_process(
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/asaapi-tree
      OUTPUT_VARIABLE chosen
      ERROR_VARIABLE why
      RESULT_VARIABLE failed
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    if(failed)
      message(FATAL_ERROR "${why}")
    endif()
  else()
    set(chosen "$ENV{ASAAPI_DIR}")
  endif()
  set_property(CACHE ASAAPI_DIR PROPERTY VALUE "${chosen}")
endif()

if(NOT EXISTS "${ASAAPI_DIR}/Core/Public/Logger/spdlog/spdlog.h" OR NOT EXISTS "${ASAAPI_DIR}/Core/Public/API/ARK/Ark.h")
  message(FATAL_ERROR "ASAAPI_DIR='${ASAAPI_DIR}' holds no AsaApi host tree (Core/Public): set ASAAPI_DIR or run scripts/setup")
endif()
message(STATUS "AsaApi host tree: ${ASAAPI_DIR}")
