# The import libraries of the MSVC-ABI build, generated when the build is
# configured into its library folder (BRACKWATER_MSVC_ABI_LIBRARY_DIR), under
# the names MSVC's objects ask for. Each binds exactly the names its DLL
# exports on Windows, so a program that links here finds every import there
# too, and a name the DLL lacks fails the link instead of the load:
#
#   msvcp140.lib, msvcp140_1.lib, msvcp140_2.lib, msvcp140_atomic_wait.lib,
#   msvcp140_codecvt_ids.lib   the C++ library's DLLs, from the STL's own x64
#                              export lists (msvc-runtime/ merges them with
#                              the STL's static part into msvcprt.lib)
#   vcruntime.lib              vcruntime140.dll   } from the export tables
#   ucrt.lib                   ucrtbase.dll       } of Wine's DLLs, which
#   kernel32.lib, ws2_32.lib, ...                 } stand for Windows' here
#   oldnames.lib               named by every object; empty (Wine's headers
#                              spell the POSIX names as the UCRT's own)
#
# Of what Wine's DLLs export, only the names Windows' DLLs export too go in:
# Wine has a few of its own (kernel32's __chkstk, which MSVC links from its
# static runtime), and a program bound to one links here but does not load
# on Windows. The list of Windows' names is mingw-w64's import library for
# the DLL, which that project makes from Windows' own DLLs
# (BRACKWATER_WINDOWS_EXPORT_LISTS). And ucrt.lib leaves out what
# vcruntime140.dll exports: MSVC's programs import the C++ runtime's entry
# points (__CxxFrameHandler3, memcpy, ...) from there.
#
#   brackwater_generate_msvc_abi_import_libraries()

set(BRACKWATER_MSVC_ABI_SYSTEM_DLLS kernel32 advapi32 bcrypt shell32 user32 ws2_32 mswsock)

# Every name `dll` exports into `out_functions` and `out_data` (an export
# whose address lies outside the code section is data), forwarded ones
# included: a forwarder is imported by name like any other export.
function(brackwater_pe_exports dll out_functions out_data)
  execute_process(COMMAND ${BRACKWATER_OBJDUMP} -p -h "${dll}"
                  OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_VARIABLE problem)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "reading the exports of ${dll}: ${problem}")
  endif()
  if(NOT dump MATCHES "ImageBase[ \t]+([0-9a-fA-F]+)")
    message(FATAL_ERROR "${dll}: no ImageBase in its headers")
  endif()
  set(image_base "0x${CMAKE_MATCH_1}")
  if(NOT dump MATCHES "\n[ \t]*[0-9]+ \\.text[ \t]+([0-9a-fA-F]+) ([0-9a-fA-F]+)")
    message(FATAL_ERROR "${dll}: no .text section")
  endif()
  math(EXPR code_begin "0x${CMAKE_MATCH_2} - ${image_base}")
  math(EXPR code_end "${code_begin} + 0x${CMAKE_MATCH_1}")

  string(REGEX REPLACE ".*\nExport Table:\n" "" table "${dump}")
  string(REGEX REPLACE "\n\n.*" "" table "${table}")
  string(REPLACE "\n" ";" lines "${table}")
  set(functions "")
  set(data "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ +[0-9]+ +0x([0-9a-fA-F]+) +([^ ]+)$")
      math(EXPR address "0x${CMAKE_MATCH_1}")
      if(address GREATER_EQUAL code_begin AND address LESS code_end)
        list(APPEND functions "${CMAKE_MATCH_2}")
      else()
        list(APPEND data "${CMAKE_MATCH_2}")
      endif()
    elseif(line MATCHES "^ +[0-9]+ +([^ ]+) \\(forwarded to ")
      list(APPEND functions "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(LENGTH functions count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${dll}: no exports read")
  endif()
  set(${out_functions} "${functions}" PARENT_SCOPE)
  set(${out_data} "${data}" PARENT_SCOPE)
endfunction()

# What Windows' `dll` exports, from mingw-w64's import library for it (for
# vcruntime140, its sibling vcruntime140_app, which exports the same).
function(brackwater_windows_exports dll out_names)
  set(library "${BRACKWATER_WINDOWS_EXPORT_LISTS}/lib${dll}.a")
  if(dll STREQUAL "vcruntime140")
    set(library "${BRACKWATER_WINDOWS_EXPORT_LISTS}/libvcruntime140_app.a")
  endif()
  if(NOT EXISTS "${library}")
    message(FATAL_ERROR "${library} is missing (the list of what Windows' ${dll}.dll exports): run scripts/setup")
  endif()
  execute_process(COMMAND ${BRACKWATER_NM} "${library}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${BRACKWATER_NM} could not read ${library}")
  endif()
  string(REGEX MATCHALL "__imp_[^\n]+" imports "${symbols}")
  list(TRANSFORM imports REPLACE "^__imp_" "")
  list(REMOVE_DUPLICATES imports)
  set(${out_names} "${imports}" PARENT_SCOPE)
endfunction()

# Wine's exports of `dll` that Windows' `dll` exports too, as functions and data.
function(brackwater_windows_and_wine_exports dll out_functions out_data)
  brackwater_pe_exports("${BRACKWATER_WINE_DLLS}/${dll}.dll" functions data)
  brackwater_windows_exports(${dll} windows)
  foreach(kind functions data)
    set(kept "")
    foreach(name IN LISTS ${kind})
      if(name IN_LIST windows)
        list(APPEND kept "${name}")
      endif()
    endforeach()
    set(${kind} "${kept}")
  endforeach()
  set(${out_functions} "${functions}" PARENT_SCOPE)
  set(${out_data} "${data}" PARENT_SCOPE)
endfunction()

# The names of a DLL of the C++ library from the STL's export list (one
# name a line). Decorated names are data when their undecorated form has no
# calling convention (static members, vftables); of the undecorated (C)
# names, the ones the DLL Wine provides exports as data are data (the
# floating-point constants _Denorm, _Inf, ...).
function(brackwater_stl_exports list_file wine_dll out_functions out_data)
  file(STRINGS "${list_file}" names REGEX "^[^;]")
  list(TRANSFORM names STRIP)
  list(FILTER names EXCLUDE REGEX "^(LIBRARY|EXPORTS)( |$)|^$")
  set(decorated ${names})
  list(FILTER decorated INCLUDE REGEX "^\\?")
  set(plain ${names})
  list(FILTER plain EXCLUDE REGEX "^\\?")

  set(data "")
  if(decorated)
    string(REPLACE ";" "\n" text "${decorated}")
    file(WRITE "${BRACKWATER_MSVC_ABI_LIBRARY_DIR}/def/undname-input.txt" "${text}\n")
    execute_process(COMMAND ${BRACKWATER_UNDNAME}
                    INPUT_FILE "${BRACKWATER_MSVC_ABI_LIBRARY_DIR}/def/undname-input.txt"
                    OUTPUT_VARIABLE undecorated RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${BRACKWATER_UNDNAME} failed on ${list_file}")
    endif()
    # undname prints each name, then its undecorated form, then a blank line.
    string(REPLACE "\n\n" "\n" undecorated "${undecorated}")
    string(REPLACE ";" "\\;" undecorated "${undecorated}")
    string(REPLACE "\n" ";" pairs "${undecorated}")
    set(name "")
    foreach(line IN LISTS pairs)
      if(name STREQUAL "")
        set(name "${line}")
      else()
        if(NOT line MATCHES "__cdecl|__stdcall|__thiscall|__fastcall|__vectorcall|__clrcall")
          list(APPEND data "${name}")
        endif()
        set(name "")
      endif()
    endforeach()
  endif()
  if(plain AND EXISTS "${wine_dll}")
    brackwater_pe_exports("${wine_dll}" unused wine_data)
    foreach(name IN LISTS plain)
      if(name IN_LIST wine_data)
        list(APPEND data "${name}")
      endif()
    endforeach()
  endif()
  set(functions ${names})
  if(data)
    list(REMOVE_ITEM functions ${data})
  endif()
  set(${out_functions} "${functions}" PARENT_SCOPE)
  set(${out_data} "${data}" PARENT_SCOPE)
endfunction()

# <library>.lib importing `functions` and `data` from <dll_name>.dll.
function(brackwater_write_import_library library dll_name functions data)
  set(def "${BRACKWATER_MSVC_ABI_LIBRARY_DIR}/def/${library}.def")
  list(JOIN functions "\n" function_lines)
  set(text "LIBRARY ${dll_name}.dll\nEXPORTS\n${function_lines}\n")
  foreach(name IN LISTS data)
    string(APPEND text "${name} DATA\n")
  endforeach()
  file(WRITE "${def}" "${text}")
  execute_process(COMMAND ${BRACKWATER_DLLTOOL} -m i386:x86-64 -d "${def}"
                          -l "${BRACKWATER_MSVC_ABI_LIBRARY_DIR}/${library}.lib"
                  RESULT_VARIABLE status ERROR_VARIABLE problem)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${BRACKWATER_DLLTOOL} could not make ${library}.lib: ${problem}")
  endif()
endfunction()

function(brackwater_generate_msvc_abi_import_libraries)
  set(out "${BRACKWATER_MSVC_ABI_LIBRARY_DIR}")
  set(stl "${MSVC_STL_DIR}/stl")
  set(wine "${BRACKWATER_WINE_DLLS}")
  # Made again only when an input is newer than what was made from them.
  set(stamp "${out}/import-libraries.stamp")
  set(inputs "${CMAKE_CURRENT_FUNCTION_LIST_FILE}" "${stl}/msbuild/stl_base/amd64.exports"
             "${stl}/msbuild/stl_1/amd64.exports" "${stl}/msbuild/stl_2/amd64.exports"
             "${stl}/msbuild/stl_codecvt_ids/amd64.exports" "${stl}/src/msvcp_atomic_wait.src"
             "${wine}/ucrtbase.dll" "${wine}/vcruntime140.dll" "${wine}/msvcp140.dll"
             "${BRACKWATER_WINDOWS_EXPORT_LISTS}/libucrtbase.a")
  foreach(dll IN LISTS BRACKWATER_MSVC_ABI_SYSTEM_DLLS)
    list(APPEND inputs "${wine}/${dll}.dll")
  endforeach()
  set(current TRUE)
  # Made again when one of them is missing, too.
  foreach(library msvcp140 msvcp140_1 msvcp140_2 msvcp140_codecvt_ids msvcp140_atomic_wait vcruntime ucrt oldnames
                  ${BRACKWATER_MSVC_ABI_SYSTEM_DLLS})
    if(NOT EXISTS "${out}/${library}.lib")
      set(current FALSE)
    endif()
  endforeach()
  foreach(input IN LISTS inputs)
    if(NOT EXISTS "${input}")
      message(FATAL_ERROR "${input} is missing: run scripts/setup")
    endif()
    if(NOT EXISTS "${stamp}" OR "${input}" IS_NEWER_THAN "${stamp}")
      set(current FALSE)
    endif()
  endforeach()
  if(current)
    return()
  endif()
  file(MAKE_DIRECTORY "${out}/def")

  foreach(satellite IN ITEMS "msvcp140:stl_base/amd64.exports" "msvcp140_1:stl_1/amd64.exports"
                             "msvcp140_2:stl_2/amd64.exports" "msvcp140_codecvt_ids:stl_codecvt_ids/amd64.exports"
                             "msvcp140_atomic_wait:../src/msvcp_atomic_wait.src")
    string(REPLACE ":" ";" satellite "${satellite}")
    list(GET satellite 0 dll_name)
    list(GET satellite 1 list_file)
    brackwater_stl_exports("${stl}/msbuild/${list_file}" "${wine}/${dll_name}.dll" functions data)
    brackwater_write_import_library(${dll_name} ${dll_name} "${functions}" "${data}")
  endforeach()

  brackwater_windows_and_wine_exports(vcruntime140 vcruntime_functions vcruntime_data)
  brackwater_write_import_library(vcruntime vcruntime140 "${vcruntime_functions}" "${vcruntime_data}")
  brackwater_windows_and_wine_exports(ucrtbase ucrt_functions ucrt_data)
  list(REMOVE_ITEM ucrt_functions ${vcruntime_functions} ${vcruntime_data})
  if(ucrt_data)
    list(REMOVE_ITEM ucrt_data ${vcruntime_functions} ${vcruntime_data})
  endif()
  brackwater_write_import_library(ucrt ucrtbase "${ucrt_functions}" "${ucrt_data}")

  # oldnames.lib, which /MD objects name for the POSIX spellings of the
  # UCRT's functions (open for _open): Wine's headers map those spellings
  # to the underscored functions themselves, so it needs no names.
  brackwater_write_import_library(oldnames ucrtbase "" "")

  foreach(dll IN LISTS BRACKWATER_MSVC_ABI_SYSTEM_DLLS)
    brackwater_windows_and_wine_exports(${dll} functions data)
    brackwater_write_import_library(${dll} ${dll} "${functions}" "${data}")
  endforeach()
  file(TOUCH "${stamp}")
endfunction()
