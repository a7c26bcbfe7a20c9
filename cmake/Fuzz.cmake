# The fuzz harness: the engine's entry points for files from outside (host state, presets file, WAV file), each
# input's promises judged. The libFuzzer build (TINKERBEAT_SANITIZE=fuzzer) makes a fuzz target of each entry point,
# TinkerbeatFuzz-<name>, which scripts/test.sh --sanitize address --fuzz <seconds> runs. Every other build makes
# TinkerbeatFuzz, the same entry points through a plain main that replays saved inputs, and the suite's tests of it.

# The judges, free of the framework, so that their tests build in moments.
add_library(TinkerbeatFuzzJudges STATIC tests/fuzz/PresetsJudge.cpp tests/fuzz/StrictJson.cpp)
target_include_directories(TinkerbeatFuzzJudges PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz")

# Like the benchmarks, it takes the shared code's include paths and definitions, not its sources.
add_library(TinkerbeatFuzzHarness STATIC
    tests/fuzz/EntryPoints.cpp
    tests/fuzz/FuzzHarness.cpp
    tests/fuzz/SeedWavs.cpp)
target_include_directories(TinkerbeatFuzzHarness PUBLIC
    "${CMAKE_CURRENT_SOURCE_DIR}"
    $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>)
target_compile_definitions(TinkerbeatFuzzHarness PUBLIC $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>)
target_link_libraries(TinkerbeatFuzzHarness PUBLIC TinkerbeatFuzzJudges Tinkerbeat TinkerbeatBinaryData)

if(TINKERBEAT_SANITIZE STREQUAL "fuzzer")
    foreach(name IN ITEMS state presets wav)
        add_executable(TinkerbeatFuzz-${name} tests/fuzz/LibFuzzerMain.cpp)
        target_compile_definitions(TinkerbeatFuzz-${name} PRIVATE TINKERBEAT_FUZZ_TARGET="${name}")
        target_link_libraries(TinkerbeatFuzz-${name} PRIVATE TinkerbeatFuzzHarness)
        target_link_options(TinkerbeatFuzz-${name} PRIVATE -fsanitize=fuzzer)
        set_target_properties(TinkerbeatFuzz-${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
    endforeach()
    return()
endif()

add_executable(TinkerbeatFuzz tests/fuzz/ReplayMain.cpp tests/fuzz/SeedWriter.cpp)
target_link_libraries(TinkerbeatFuzz PRIVATE TinkerbeatFuzzHarness)
set_target_properties(TinkerbeatFuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

add_executable(TinkerbeatFuzzJudgeTests tests/fuzz/PresetsJudgeTests.cpp)
target_link_libraries(TinkerbeatFuzzJudgeTests PRIVATE TinkerbeatFuzzJudges GTest::gtest GTest::gtest_main)
tinkerbeat_discover_tests(TinkerbeatFuzzJudgeTests TIMEOUT 60)

# Every seed of every entry point once, with every promise checked; and each self-check input (a crash, a hang, a
# broken promise on purpose) reported as what it is. The replayer fails on those, as a fuzz run would: the tests
# pass on the report alone.
set(TINKERBEAT_FUZZ_TESTS Fuzz.SeedsKeepEveryPromise)
add_test(NAME Fuzz.SeedsKeepEveryPromise COMMAND TinkerbeatFuzz "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus")
foreach(check IN ITEMS "CatchesACrash|crash" "CatchesAHang|hang" "CatchesABrokenPromise|promise")
    string(REPLACE "|" ";" check "${check}")
    list(GET check 0 name)
    list(GET check 1 input)
    add_test(NAME Fuzz.${name}
        COMMAND TinkerbeatFuzz --target selfcheck --timeout 2 "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/self-check/${input}")
    set_tests_properties(Fuzz.${name} PROPERTIES PASS_REGULAR_EXPRESSION "FAILED ${input} selfcheck [^\n]*/self-check/${input}: ")
    list(APPEND TINKERBEAT_FUZZ_TESTS Fuzz.${name})
endforeach()

math(EXPR TINKERBEAT_FUZZ_TIMEOUT "120 * ${TINKERBEAT_SLOWDOWN}")
set_tests_properties(${TINKERBEAT_FUZZ_TESTS} PROPERTIES
    ENVIRONMENT "${TINKERBEAT_TEST_ENVIRONMENT}"
    TIMEOUT ${TINKERBEAT_FUZZ_TIMEOUT})
