# The processor hosted as the standalone application hosts it (the framework's StandalonePluginHolder on an
# AudioDeviceManager) against a private JACK dummy server, with a JACK client of the tests' own recording it.

pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)

file(GLOB TINKERBEAT_STANDALONE_TESTS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/standalone/*.cpp")

add_executable(TinkerbeatStandaloneTests
    tests/support/TestMain.cpp
    ${TINKERBEAT_STANDALONE_TESTS})

# Like the engine suite: the shared code compiled the JUCE modules (devices and players included) already.
target_include_directories(TinkerbeatStandaloneTests PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/tests"
    $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:TinkerbeatBinaryData,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(TinkerbeatStandaloneTests PRIVATE
    $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>
    TINKERBEAT_STANDALONE_TEST_WORK="${CMAKE_BINARY_DIR}/standalone-gtest")
target_link_libraries(TinkerbeatStandaloneTests PRIVATE
    Tinkerbeat TinkerbeatBinaryData PkgConfig::JACK GTest::gtest)

# CTest runs each test in a program run of its own, each with a server of its own. JACK registers at most eight
# servers on a machine, so these tests take turns; the rest of the suite still runs beside them.
tinkerbeat_discover_tests(TinkerbeatStandaloneTests TIMEOUT 120 RESOURCE_LOCK tinkerbeat-jack-server)

# The application itself on a dummy server: its audio callbacks run without a sound card. It takes its turn too.
add_test(NAME Standalone.RunsOnAJackDummyServer
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/standalone/standalone_on_jack.sh"
            "$<TARGET_FILE:Tinkerbeat_Standalone>" "${CMAKE_BINARY_DIR}/standalone-test")
set_tests_properties(Standalone.RunsOnAJackDummyServer PROPERTIES TIMEOUT 120 RESOURCE_LOCK tinkerbeat-jack-server)
