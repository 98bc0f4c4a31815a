# Precompiled headers for the Windows tree (ZRX_PCH, on by default). Most of a compile here is
# windows.h, commctrl.h, the standard library and, in tests, gtest.h; they are compiled once:
#  - zrx_common precompiles the Windows and standard headers below; libraries, plug-ins and
#    programs reuse its header;
#  - zrx_testkit precompiles the same plus gtest.h; every test program reuses that one.
# A target with compile options or definitions of its own gets a header of its own instead, since
# GCC uses a precompiled header only under the flags it was made with. Portable libraries (no
# windows.h) get none. The header is forced in first, so a source that must define something
# before windows.h (OEMRESOURCE, INITGUID...) sets it on its target, not in the source.
# GCC 12 forgets that code coming from a precompiled header is a system header: a few -Warray-bounds
# warnings point into MinGW's wchar.h (wmemcpy inlined into std::wstring); they are not ours.
option(ZRX_PCH "Precompile windows.h and the common headers in the Windows tree" ON)

set(ZRX_PCH_HEADERS
  <windows.h> <commctrl.h>
  <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <string> <string_view> <vector>)

function(zrx_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    # Only this tree's folders: GoogleTest's own targets keep their plain build.
    string(FIND "${sub}/" "${CMAKE_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      zrx_collect_targets(${sub} more)
      list(APPEND targets ${more})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(zrx_pch_for target headers)
  set(entries)
  foreach(header ${headers})
    # <name> inside a generator expression: its closing bracket must be $<ANGLE-R>.
    string(REGEX REPLACE ">$" "$<ANGLE-R>" header "${header}")
    list(APPEND entries "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${entries})
endfunction()

# Attaches the headers to every C++ target of the Windows tree; call once all folders are added.
function(zrx_attach_precompiled_headers)
  if(ZRX_NATIVE OR NOT ZRX_PCH OR NOT TARGET zrx_common)
    return()
  endif()
  set(common_headers ${ZRX_PCH_HEADERS})
  set(test_headers ${ZRX_PCH_HEADERS} <gtest/gtest.h>)
  zrx_pch_for(zrx_common "${common_headers}")
  set(owners zrx_common)
  if(TARGET zrx_testkit)
    zrx_pch_for(zrx_testkit "${test_headers}")
    list(APPEND owners zrx_testkit)
  endif()

  zrx_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(portable ${target} ZRX_PORTABLE)
    if(target IN_LIST owners OR portable OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(TARGET zrx_testkit AND ("zrx_testkit" IN_LIST libs OR "GTest::gtest" IN_LIST libs OR "gtest" IN_LIST libs))
      set(owner zrx_testkit)
      set(headers "${test_headers}")
    else()
      set(owner zrx_common)
      set(headers "${common_headers}")
    endif()
    # Directory-wide flags are in these too: compare with the owner's.
    get_property(options TARGET ${target} PROPERTY COMPILE_OPTIONS)
    get_property(definitions TARGET ${target} PROPERTY COMPILE_DEFINITIONS)
    get_property(owner_options TARGET ${owner} PROPERTY COMPILE_OPTIONS)
    get_property(owner_definitions TARGET ${owner} PROPERTY COMPILE_DEFINITIONS)
    if(NOT "${options}" STREQUAL "${owner_options}" OR NOT "${definitions}" STREQUAL "${owner_definitions}")
      zrx_pch_for(${target} "${headers}")
    else()
      target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()
