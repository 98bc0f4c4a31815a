# Small helpers so that each folder's CMakeLists stays a few lines.

# Everything that lands in the program folder depends on this target.
if(NOT ZRX_NATIVE)
  add_custom_target(zrx_dist ALL)
endif()

# zrx_ship([FILES path...] [TREES folder...] [FOLDERS folder...]): what the release ships out of
# the program folder, as paths in it (or absolute paths below it). FILES are single files, TREES
# are folders that one build step writes whole (everything below them ships), FOLDERS are shipped
# even when empty. Programs and plug-ins laid out by the helpers below are listed by themselves;
# anything else a folder's CMakeLists lays out into the program folder must be listed here, or the
# release test names it. A run's own files (settings, App*.ini) are never listed, so never shipped.
function(zrx_ship)
  if(ZRX_NATIVE)
    return()
  endif()
  cmake_parse_arguments(A "" "" "FILES;TREES;FOLDERS" ${ARGN})
  foreach(kind FILES TREES FOLDERS)
    foreach(path ${A_${kind}})
      if(IS_ABSOLUTE "${path}")
        file(RELATIVE_PATH path ${ZRX_DIST_DIR} ${path})
      endif()
      string(TOLOWER ${kind} word)
      string(REGEX REPLACE "s$" "" word ${word})
      set_property(GLOBAL APPEND PROPERTY ZRX_SHIPPED "${word}\t${path}")
    endforeach()
  endforeach()
endfunction()

# The target file of a program or plug-in laid out in <folder> of the program folder.
function(zrx_ship_target name folder)
  if(folder)
    zrx_ship(FILES "${folder}/$<TARGET_FILE_NAME:${name}>")
  else()
    zrx_ship(FILES "$<TARGET_FILE_NAME:${name}>")
  endif()
endfunction()

# zrx_portable_library(name SOURCES ...): byte-level code without windows.h, built in both trees.
function(zrx_portable_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  # Kept free of windows.h: no precompiled header is forced into it.
  set_target_properties(${name} PROPERTIES ZRX_PORTABLE ON)
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  if(ZRX_NATIVE)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# zrx_plugin(name FOLDER <dist subfolder> DEF <file.def> SOURCES ... [LIBS ...] [OUTPUT_NAME n])
# A plug-in DLL laid out into the program folder; exports come from its .def file only.
function(zrx_plugin name)
  cmake_parse_arguments(A "" "FOLDER;DEF;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES} ${A_DEF})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
  if(NOT A_OUTPUT_NAME)
    set(A_OUTPUT_NAME ${name})
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${A_OUTPUT_NAME}
    RUNTIME_OUTPUT_DIRECTORY ${ZRX_DIST_DIR}/${A_FOLDER}
    LIBRARY_OUTPUT_DIRECTORY ${ZRX_DIST_DIR}/${A_FOLDER})
  add_dependencies(zrx_dist ${name})
  zrx_ship_target(${name} "${A_FOLDER}")
endfunction()

# zrx_program(name [GUI] [FOLDER sub] SOURCES ... [LIBS ...]): a program laid out into the program folder.
function(zrx_program name)
  cmake_parse_arguments(A "GUI" "FOLDER;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  if(A_GUI)
    add_executable(${name} WIN32 ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  target_link_options(${name} PRIVATE -municode)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZRX_DIST_DIR}/${A_FOLDER})
  add_dependencies(zrx_dist ${name})
  zrx_ship_target(${name} "${A_FOLDER}")
endfunction()

# zrx_test(name SOURCES ... [LIBS ...] [GUI] [TIMEOUT s]): a GoogleTest program run under Wine.
# GUI tests need the X display that the test command provides; they are labelled "gui".
function(zrx_test name)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  # A test folder whose files are still being written has nothing to build yet.
  if(ZRX_NATIVE OR NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} zrx_testkit GTest::gtest)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZRX_TEST_BIN_DIR})
  add_dependencies(${name} zrx_dist)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY ${ZRX_TEST_BIN_DIR})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "ZRX_DIST_DIR=${ZRX_DIST_DIR};ZRX_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZRX_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(A_GUI)
    set_tests_properties(${name} PROPERTIES LABELS gui RUN_SERIAL TRUE)
  endif()
endfunction()

# zrx_fuzz(name SOURCES ... LIBS ...): a libFuzzer target in the native tree. The test suite runs
# it for ZRX_FUZZ_SECONDS; `scripts/fuzz.sh name seconds` runs it longer.
set(ZRX_FUZZ_SECONDS 15 CACHE STRING "Seconds each fuzz target runs inside the test suite")
function(zrx_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ZRX_NATIVE)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_BINARY_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${ZRX_FUZZ_SECONDS} -rss_limit_mb=2048 ${corpus})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
endfunction()

# zrx_test_folder(name LIBS ...): every *Test.cpp of the calling folder makes the program <name>,
# every *GuiTest.cpp a second one, <name-without-_tests>_gui_tests, that needs the display;
# *.rc files and support/*.cpp go into both.
function(zrx_test_folder name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB gui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*GuiTest.cpp)
  file(GLOB extra CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.rc ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  if(gui)
    list(REMOVE_ITEM unit ${gui})
    string(REGEX REPLACE "_tests$" "" stem ${name})
    zrx_test(${stem}_gui_tests GUI SOURCES ${gui} ${extra} LIBS ${A_LIBS})
  endif()
  zrx_test(${name} SOURCES ${unit} ${extra} LIBS ${A_LIBS})
endfunction()
