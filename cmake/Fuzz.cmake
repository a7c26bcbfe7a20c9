# The fuzz program: changed inputs through the engine's entry points for files from outside (host state, presets
# file, WAV file). Small, so every build has it; the Release suite runs its seeds and its self-check, and
# scripts/test.sh --sanitize address --fuzz <seconds> runs it for as long as asked in the address build.

file(GLOB TINKERBEAT_FUZZ_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/*.cpp")
add_executable(TinkerbeatFuzz ${TINKERBEAT_FUZZ_SOURCES})
# Like the benchmarks, it takes the shared code's include paths and definitions, not its sources.
target_include_directories(TinkerbeatFuzz PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}"
    $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>)
target_compile_definitions(TinkerbeatFuzz PRIVATE
    $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>
    TINKERBEAT_FUZZ_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus")
target_link_libraries(TinkerbeatFuzz PRIVATE Tinkerbeat TinkerbeatBinaryData)
set_target_properties(TinkerbeatFuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# Quick runs that keep it building and working: every seed once, on two workers, with every promise checked; and
# the program's own check that a crash, a hang and a broken promise are each caught and saved.
add_test(NAME Fuzz.SeedsKeepEveryPromise
    COMMAND TinkerbeatFuzz --inputs 0 --jobs 2 --out "${CMAKE_BINARY_DIR}/fuzz-seed-failures")
add_test(NAME Fuzz.CatchesACrashAHangAndABrokenPromise COMMAND TinkerbeatFuzz --self-check)
math(EXPR TINKERBEAT_FUZZ_TIMEOUT "120 * ${TINKERBEAT_SLOWDOWN}")
set_tests_properties(Fuzz.SeedsKeepEveryPromise Fuzz.CatchesACrashAHangAndABrokenPromise PROPERTIES
    ENVIRONMENT "${TINKERBEAT_TEST_ENVIRONMENT}"
    TIMEOUT ${TINKERBEAT_FUZZ_TIMEOUT})
