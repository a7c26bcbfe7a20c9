# Tests: the engine suite links the plug-in's shared code; the host suite loads the built VST3 as a host would; the
# standalone suite plays the processor through JACK as the standalone application does.

find_package(GTest REQUIRED)
include(GoogleTest)

# Every test runs with a fresh HOME inside the build tree, so nothing reads or writes a real user folder.
set(TINKERBEAT_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
set(TINKERBEAT_TEST_ENVIRONMENT "HOME=${TINKERBEAT_TEST_HOME}" "XDG_CONFIG_HOME=${TINKERBEAT_TEST_HOME}/.config")
file(REMOVE_RECURSE "${TINKERBEAT_TEST_HOME}")
file(MAKE_DIRECTORY "${TINKERBEAT_TEST_HOME}")

# The sanitizer builds and the Debug build run the suite several times slower than the Release build: their tests
# get that much longer before CTest ends them, and the tests that judge the application's own pace know it.
if(TINKERBEAT_SANITIZE STREQUAL "thread")
    set(TINKERBEAT_SLOWDOWN 5)
elseif(NOT TINKERBEAT_SANITIZE STREQUAL "" OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(TINKERBEAT_SLOWDOWN 3)
else()
    set(TINKERBEAT_SLOWDOWN 1)
endif()

# Registers a GoogleTest program's tests with the test environment above and the given properties. The framework's
# own PROPERTIES argument spreads a list-valued environment over the properties after it, dropping them, so the
# properties are set by a script of ours that CTest reads after the discovered tests. Tests whose suite name ends
# in "OnScreen" put windows on the one shared display, move its one pointer or take its one keyboard focus: they
# take turns. Every other test's window stays off the screen and unmapped. Tests whose suite name ends in
# JACK_PATTERN start a JACK server of their own; a machine registers at most eight, so those take turns with every
# other test that does.
# Usage: tinkerbeat_discover_tests (<target> TIMEOUT <seconds> [RESOURCE_LOCK <name>] [JACK_PATTERN <suffix>])
function(tinkerbeat_discover_tests target)
    cmake_parse_arguments(ARG "" "TIMEOUT;RESOURCE_LOCK;JACK_PATTERN" "" ${ARGN})
    math(EXPR timeout "${ARG_TIMEOUT} * ${TINKERBEAT_SLOWDOWN}")
    # Listing the tests starts the program, and with it the framework (and a display, for some): give it time.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_LIST ${target}_NAMES)

    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
    file(WRITE "${script}"
        "foreach(name IN LISTS ${target}_NAMES)\n"
        "  set(locks ${ARG_RESOURCE_LOCK})\n"
        "  if(name MATCHES \"^[A-Za-z0-9_/]*OnScreen[./]\")\n"
        "    list(APPEND locks tinkerbeat-display)\n"
        "  endif()\n"
        "  if(NOT \"${ARG_JACK_PATTERN}\" STREQUAL \"\" AND name MATCHES \"^[A-Za-z0-9_/]*${ARG_JACK_PATTERN}[./]\")\n"
        "    list(APPEND locks tinkerbeat-jack-server)\n"
        "  endif()\n"
        "  set_tests_properties(\${name} PROPERTIES\n"
        "      ENVIRONMENT [==[${TINKERBEAT_TEST_ENVIRONMENT}]==]\n"
        "      TIMEOUT ${timeout}\n"
        "      RESOURCE_LOCK \"\${locks}\")\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

file(GLOB_RECURSE TINKERBEAT_ENGINE_TESTS CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/engine/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/editor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/pages/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/scripted/*.cpp")

# A test program that links the plug-in's shared code. The shared code compiled the JUCE modules already: the
# program takes its include paths and definitions, not its sources.
function(tinkerbeat_add_engine_test_program target)
    add_executable(${target} tests/support/TestMain.cpp ${ARGN})
    target_include_directories(${target} PRIVATE
        "${CMAKE_CURRENT_SOURCE_DIR}/tests"
        "${CMAKE_CURRENT_SOURCE_DIR}" # hosting/: host stand-ins shared with the benchmarks
        $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:TinkerbeatBinaryData,INTERFACE_INCLUDE_DIRECTORIES>)
    # How many times slower this build runs, for the deadlines that catch a hang (support/Deadline.h).
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>
                                                 TINKERBEAT_SLOWDOWN=${TINKERBEAT_SLOWDOWN})
    target_link_libraries(${target} PRIVATE Tinkerbeat TinkerbeatBinaryData GTest::gtest)
endfunction()

tinkerbeat_add_engine_test_program(TinkerbeatTests tests/support/AllocationCounter.cpp tests/support/X11Screen.cpp
                                   ${TINKERBEAT_ENGINE_TESTS})
target_compile_definitions(TinkerbeatTests PRIVATE TINKERBEAT_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")

# Every test file includes the processor and GoogleTest; parsing them once keeps the build fast on small machines.
target_precompile_headers(TinkerbeatTests PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/source/engine/processor/PluginProcessor.h"
    <gtest/gtest.h>)

# Tests that act on the display as another program would: sending input, reading windows back.
find_package(X11 REQUIRED)
target_link_libraries(TinkerbeatTests PRIVATE X11::X11)

tinkerbeat_discover_tests(TinkerbeatTests TIMEOUT 300)

include(cmake/HostTests.cmake)
include(cmake/StandaloneTests.cmake)
include(cmake/AutoRunTests.cmake)
include(cmake/Fuzz.cmake)
