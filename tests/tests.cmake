# The tests, the benchmark and the fuzzers: built only with BUILD_TESTING.

# The benchmark of "observe" on generated pages: built with everything else, run by hand
# (docs/performance.md), never by ctest.
find_package(benchmark REQUIRED)
find_package(GTest REQUIRED)
file(GLOB bench_sources CONFIGURE_DEPENDS bench/*.cc)
add_executable(dashbridge_bench ${bench_sources})
target_include_directories(dashbridge_bench PRIVATE bench)
target_link_libraries(dashbridge_bench PRIVATE dashbridge benchmark::benchmark)

if(DASHBRIDGE_FUZZ)
  add_subdirectory(fuzz)
endif()
# The macOS binding over the stand-in runtime of tests/platform/macos/ (scripts/check-macos).
option(DASHBRIDGE_MACOS_RUNTIME "Also build the macOS binding over its stand-in runtime" OFF)

enable_testing()
file(GLOB_RECURSE dashbridge_tests CONFIGURE_DEPENDS tests/*_test.cc)
if(NOT TARGET dashbridge_atspi)
  list(FILTER dashbridge_tests EXCLUDE REGEX "tests/platform/atspi/")
endif()
list(FILTER dashbridge_tests EXCLUDE REGEX "tests/platform/macos/")
add_executable(dashbridge_tests ${dashbridge_tests})
target_include_directories(dashbridge_tests PRIVATE tests)
# ICU's regular expressions are the tests' reference for the domain-name test.
target_link_libraries(dashbridge_tests PRIVATE dashbridge ICU::i18n GTest::gtest GTest::gtest_main)
if(TARGET dashbridge_atspi)
  target_link_libraries(dashbridge_tests PRIVATE dashbridge_atspi)
  target_compile_definitions(dashbridge_tests PRIVATE
    DASHBRIDGE_LINUX_BRIDGE="$<TARGET_FILE:dashbridge-linux>")
  add_dependencies(dashbridge_tests dashbridge-linux)
endif()
target_compile_definitions(dashbridge_tests PRIVATE
  DASHBRIDGE_SIM="$<TARGET_FILE:dashbridge-sim>" DASHBRIDGE_VERSION="${PROJECT_VERSION}"
  DASHBRIDGE_EXAMPLES="${CMAKE_SOURCE_DIR}/examples")
add_dependencies(dashbridge_tests dashbridge-sim)
# Every program the build makes, for the test of their options.
set(dashbridgePrograms)
foreach(program dashbridge-sim dashbridge-linux dashbridge-record-linux dashbridge-macos
    dashbridge-record-macos dashbridge-mcp)
  if(TARGET ${program})
    list(APPEND dashbridgePrograms "$<TARGET_FILE:${program}>")
    add_dependencies(dashbridge_tests ${program})
  endif()
endforeach()
list(JOIN dashbridgePrograms ":" dashbridgePrograms)
target_compile_definitions(dashbridge_tests PRIVATE DASHBRIDGE_PROGRAMS="${dashbridgePrograms}")
include(GoogleTest)
gtest_discover_tests(dashbridge_tests DISCOVERY_TIMEOUT 60)
if(DASHBRIDGE_MACOS_RUNTIME)
  add_subdirectory(tests/platform/macos)
endif()

# The guide's client against the simulator on every example world, the guide's shell
# commands as written, and the manual pages against their sources and man's warnings.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME client COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/client/client_test.py
  $<TARGET_FILE:dashbridge-sim> ${CMAKE_SOURCE_DIR}/examples)
add_test(NAME client_guide_commands COMMAND Python3::Interpreter
  ${CMAKE_SOURCE_DIR}/tests/client/guide_commands_test.py $<TARGET_FILE_DIR:dashbridge-sim>
  ${CMAKE_SOURCE_DIR}/examples)
add_test(NAME man_pages COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/man-pages --check)
