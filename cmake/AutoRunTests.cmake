# The built standalone application under the auto-run harness, watched from outside as a script would watch it:
# its status file, the files it writes and its exit. Each test starts a display of its own; the runs that play
# start a private JACK dummy server, so those take turns on the server lock as the standalone tests do.

tinkerbeat_add_engine_test_program(TinkerbeatAutoRunTests
    tests/standalone/autorun/AutoRunAppTests.cpp
    tests/standalone/ChildProgram.cpp
    tests/standalone/JackRecorder.cpp
    tests/standalone/PrivateJackServer.cpp)
target_compile_definitions(TinkerbeatAutoRunTests PRIVATE
    TINKERBEAT_AUTORUN_TEST_WORK="${CMAKE_BINARY_DIR}/autorun-tests"
    TINKERBEAT_STANDALONE_APP="$<TARGET_FILE:Tinkerbeat_Standalone>")
add_dependencies(TinkerbeatAutoRunTests Tinkerbeat_Standalone)
target_link_libraries(TinkerbeatAutoRunTests PRIVATE PkgConfig::JACK)

# A run that plays takes its planned length, twice that on a busy machine's JACK dummy server.
tinkerbeat_discover_tests(TinkerbeatAutoRunTests TIMEOUT 300 JACK_PATTERN "OnJack")
