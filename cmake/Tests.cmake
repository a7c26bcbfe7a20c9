# Tests: the engine suite links the plug-in's shared code; the host suite loads the built VST3 as a host would.

find_package(GTest REQUIRED)
include(GoogleTest)

# Every test runs with a fresh HOME inside the build tree, so nothing reads or writes a real user folder.
set(TINKERBEAT_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
set(TINKERBEAT_TEST_ENVIRONMENT "HOME=${TINKERBEAT_TEST_HOME}" "XDG_CONFIG_HOME=${TINKERBEAT_TEST_HOME}/.config")
file(REMOVE_RECURSE "${TINKERBEAT_TEST_HOME}")
file(MAKE_DIRECTORY "${TINKERBEAT_TEST_HOME}")

file(GLOB_RECURSE TINKERBEAT_ENGINE_TESTS CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/engine/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/editor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/pages/*.cpp")

add_executable(TinkerbeatTests
    tests/support/TestMain.cpp
    tests/support/AllocationCounter.cpp
    ${TINKERBEAT_ENGINE_TESTS})

# The shared code compiled the JUCE modules already: take its include paths and definitions, not its sources.
target_include_directories(TinkerbeatTests PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/tests"
    $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:TinkerbeatBinaryData,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(TinkerbeatTests PRIVATE
    $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>
    TINKERBEAT_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(TinkerbeatTests PRIVATE Tinkerbeat TinkerbeatBinaryData GTest::gtest)

# Every test file includes the processor and GoogleTest; parsing them once keeps the build fast on small machines.
target_precompile_headers(TinkerbeatTests PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/source/engine/PluginProcessor.h"
    <gtest/gtest.h>)

gtest_discover_tests(TinkerbeatTests
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${TINKERBEAT_TEST_ENVIRONMENT}" TIMEOUT 300)

include(cmake/HostTests.cmake)

# The standalone application against a JACK dummy server: its audio callbacks run without a sound card.
add_test(NAME Standalone.RunsOnAJackDummyServer
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/standalone/standalone_on_jack.sh"
            "$<TARGET_FILE:Tinkerbeat_Standalone>" "${CMAKE_BINARY_DIR}/standalone-test")
set_tests_properties(Standalone.RunsOnAJackDummyServer PROPERTIES TIMEOUT 120)
