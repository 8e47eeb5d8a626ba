# Small helpers shared by the package, test and benchmark folders.

# raidline_library(<pkg> SOURCES ... [DEPS ...])
# Builds the package library raidline_<pkg>; headers are included as "<pkg>/file.h".
function(raidline_library pkg)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(raidline_${pkg} STATIC ${ARG_SOURCES})
  # Position independent, so that the libretro core, a shared library,
  # links them as the programs do.
  set_target_properties(raidline_${pkg} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(raidline_${pkg} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(raidline_${pkg} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# raidline_test_package(<var>)
# The package of the test folder being read: the first folder under tests/
# (tests/platform/sdl belongs to platform). Every test carries it as a label,
# so `make check PKG=platform` or `ctest -L '^platform$'` runs that package's
# tests only.
function(raidline_test_package var)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" pkg "${rel}")
  if(pkg STREQUAL "" OR pkg STREQUAL "..")
    message(FATAL_ERROR "raidline_test_package: ${CMAKE_CURRENT_SOURCE_DIR} is not a folder under tests/")
  endif()
  set(${var} ${pkg} PARENT_SCOPE)
endfunction()

# raidline_test_needs(<target>...)
# Targets that the tests of this folder's package run: built by the target
# raidline_tests_<package> (what `make check PKG=<package>` builds), made at
# the end of the top CMakeLists.txt. raidline_test adds its own executable.
function(raidline_test_needs)
  raidline_test_package(pkg)
  set_property(GLOBAL APPEND PROPERTY RAIDLINE_TEST_PACKAGES ${pkg})
  set_property(GLOBAL APPEND PROPERTY RAIDLINE_TEST_TARGETS_${pkg} ${ARGN})
endfunction()

# raidline_test_package_targets()
# One target raidline_tests_<package> for each package that has tests.
function(raidline_test_package_targets)
  get_property(packages GLOBAL PROPERTY RAIDLINE_TEST_PACKAGES)
  list(REMOVE_DUPLICATES packages)
  foreach(pkg IN LISTS packages)
    get_property(targets GLOBAL PROPERTY RAIDLINE_TEST_TARGETS_${pkg})
    add_custom_target(raidline_tests_${pkg})
    add_dependencies(raidline_tests_${pkg} ${targets})
  endforeach()
endfunction()

# raidline_test(<name> SOURCES ... [LIBS ...] [GOLDEN])
# A GoogleTest executable. It links the shared test scaffolding,
# raidline_testsupport ("support/x.h"), but not the allocation counter: that
# one replaces operator new, so a test asks for it in LIBS.
# Its cases are registered with CTest one by one, listed by the executable when
# CTest starts (not when it is built). Where tests run through an emulator
# (wine, for the Windows cross-build), where each start costs seconds, the
# whole executable is one CTest test instead, in one process; its output
# still names every case.
# Every test carries the label of its package (raidline_test_package).
# GOLDEN: the suite compares pictures with the references in golden/ of its
# source folder (support/golden.h); a picture that differs is written to
# golden/ of its build folder.
function(raidline_test name)
  cmake_parse_arguments(ARG "GOLDEN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} $<TARGET_NAME_IF_EXISTS:raidline_testsupport> GTest::gtest
                                        GTest::gtest_main)
  if(ARG_GOLDEN)
    target_link_libraries(${name} PRIVATE raidline_golden)
    target_compile_definitions(${name} PRIVATE RAIDLINE_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden"
                                               RAIDLINE_GOLDEN_ACTUAL_DIR="${CMAKE_CURRENT_BINARY_DIR}/golden")
  endif()
  raidline_test_package(pkg)
  raidline_test_needs(${name})
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${pkg} TIMEOUT 1800)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${pkg})
  endif()
endfunction()

# raidline_bench(<name> SOURCES ... [LIBS ...])
function(raidline_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # `make bench` runs every executable in build/bench.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
