# The Windows build's plugin module, compiled against the real host's
# headers: the same sources as <core> (every source of it and of the static
# libraries it links, followed through the link graph), compiled by clang-cl
# for MSVC's ABI with the real-host recipe (RealHostRecipe.cmake, the switches
# the MSVC build gives MSVC), and linked to the simulated host's import
# library, whose names are MSVC's, in place of AsaApi.lib. Loading it into the simulated
# host, which is built on host/include, is what proves that the two agree in
# everything the plugin touches: exported names, interfaces and their virtual
# order, layouts, callback types. <core> itself stays on host/include for the
# tests that link it.
#
#   brackwater_add_real_host_module(<name> <core>)

include("${CMAKE_CURRENT_LIST_DIR}/RealHostRecipe.cmake")

# Every source of `target` and of each static or object library linked into
# it, as absolute paths, into `out_var`.
function(brackwater_translation_units target out_var)
  set(pending ${target})
  set(visited "")
  set(units "")
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST visited)
      continue()
    endif()
    list(APPEND visited ${target})
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
        list(APPEND pending ${CMAKE_MATCH_1})
      elseif(source MATCHES "\\$<")
        message(FATAL_ERROR "${target}: source '${source}' is a generator expression the module cannot follow")
      elseif(source MATCHES "\\.(cpp|cc|cxx|c)$")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE absolute)
        list(APPEND units "${absolute}")
      endif()
    endforeach()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    foreach(library IN LISTS libraries)
      # $<LINK_LIBRARY:FEATURE,lib> and $<LINK_ONLY:lib> name a target too.
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[^,]+,(.+)>$" "\\1" library "${library}")
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" library "${library}")
      if(TARGET ${library})
        get_target_property(aliased ${library} ALIASED_TARGET)
        if(aliased)
          set(library ${aliased})
        endif()
        get_target_property(library_type ${library} TYPE)
        if(library_type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
          list(APPEND pending ${library})
        endif()
      elseif(library MATCHES "\\$<")
        message(FATAL_ERROR "${target}: link item '${library}' is a generator expression the module cannot follow")
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES units)
  list(SORT units)
  set(${out_var} ${units} PARENT_SCOPE)
endfunction()

function(brackwater_add_real_host_module name core)
  brackwater_translation_units(${core} units)
  brackwater_real_host_recipe("${ASAAPI_DIR}" "${CMAKE_BINARY_DIR}/real-host-include")

  add_library(${name} MODULE ${units} "${BRACKWATER_REAL_HOST_RECIPE_DIR}/host_libraries.cpp")
  set_target_properties(${name} PROPERTIES CXX_STANDARD 20 CXX_EXTENSIONS OFF)
  get_target_property(own_includes ${core} INCLUDE_DIRECTORIES)
  target_include_directories(${name} PRIVATE ${own_includes} ${BRACKWATER_REAL_HOST_CLANG_INCLUDES}
                                             ${BRACKWATER_REAL_HOST_INCLUDES})
  target_include_directories(${name} SYSTEM PRIVATE ${BRACKWATER_REAL_HOST_SYSTEM_INCLUDES})
  target_compile_definitions(${name} PRIVATE ${BRACKWATER_REAL_HOST_DEFINITIONS})
  target_compile_options(${name} PRIVATE ${BRACKWATER_REAL_HOST_MSVC_OPTIONS})
  # Not the lock analysis: it loses a template's REQUIRES when the body is
  # parsed late (/Zc:twoPhase-); the clang-tsa preset checks the lock
  # contracts on the very same sources.
  brackwater_set_warnings(${name})

  # The simulated host's import library, as AsaApi.lib would be linked: its
  # headers (host/include) and its spdlog copy stay out of reach.
  target_link_libraries(${name} PRIVATE "$<TARGET_LINKER_FILE:asaapi_sim>")
  add_dependencies(${name} asaapi_sim)
endfunction()
