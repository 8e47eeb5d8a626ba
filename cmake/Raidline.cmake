# Small helpers shared by the package, test and benchmark folders.

# raidline_library(<pkg> SOURCES ... [DEPS ...])
# Builds the package library raidline_<pkg>; headers are included as "<pkg>/file.h".
function(raidline_library pkg)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(raidline_${pkg} STATIC ${ARG_SOURCES})
  target_include_directories(raidline_${pkg} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(raidline_${pkg} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# raidline_test(<name> SOURCES ... [LIBS ...] [GOLDEN])
# A GoogleTest executable whose cases are registered with CTest one by one. It
# links the shared test scaffolding, raidline_testsupport ("support/x.h"), but
# not the allocation counter: that one replaces operator new, so a test asks
# for it in LIBS.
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# raidline_bench(<name> SOURCES ... [LIBS ...])
function(raidline_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # `make bench` runs every executable in build/bench.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
