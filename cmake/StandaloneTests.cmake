# The processor hosted as the standalone application hosts it (the framework's StandalonePluginHolder on an
# AudioDeviceManager) against a private JACK dummy server, with a JACK client of the tests' own recording it.

pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)

file(GLOB TINKERBEAT_STANDALONE_TESTS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/standalone/*.cpp")

tinkerbeat_add_engine_test_program(TinkerbeatStandaloneTests ${TINKERBEAT_STANDALONE_TESTS})
target_compile_definitions(TinkerbeatStandaloneTests PRIVATE
    TINKERBEAT_STANDALONE_TEST_WORK="${CMAKE_BINARY_DIR}/standalone-gtest"
    TINKERBEAT_STANDALONE_APP="$<TARGET_FILE:Tinkerbeat_Standalone>")
# One test runs the built application itself and clicks its window.
add_dependencies(TinkerbeatStandaloneTests Tinkerbeat_Standalone)
target_link_libraries(TinkerbeatStandaloneTests PRIVATE PkgConfig::JACK)

# CTest runs each test in a program run of its own, each with a server of its own. JACK registers at most eight
# servers on a machine, so these tests take turns; the rest of the suite still runs beside them.
tinkerbeat_discover_tests(TinkerbeatStandaloneTests TIMEOUT 120 RESOURCE_LOCK tinkerbeat-jack-server)

# The application itself on a dummy server: its audio callbacks run without a sound card. It takes its turn too,
# on the server and, as its window opens there, on the display.
add_test(NAME Standalone.RunsOnAJackDummyServer
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/standalone/standalone_on_jack.sh"
            "$<TARGET_FILE:Tinkerbeat_Standalone>" "${CMAKE_BINARY_DIR}/standalone-test")
math(EXPR TINKERBEAT_APP_TEST_TIMEOUT "120 * ${TINKERBEAT_SLOWDOWN}")
set_tests_properties(Standalone.RunsOnAJackDummyServer PROPERTIES
    TIMEOUT ${TINKERBEAT_APP_TEST_TIMEOUT} RESOURCE_LOCK "tinkerbeat-jack-server;tinkerbeat-display")
