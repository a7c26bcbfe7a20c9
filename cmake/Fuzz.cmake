# The fuzz harness: the engine's entry points for files from outside (host state, presets file, WAV file), each
# input's promises judged. The libFuzzer build (TINKERBEAT_SANITIZE=fuzzer) makes a fuzz target of each entry point,
# TinkerbeatFuzz-<name>, which scripts/test.sh --sanitize address --fuzz <seconds> runs. Every other build makes
# TinkerbeatFuzz, the same entry points through a plain main that replays saved inputs, and the suite's tests of it.

# The judges, free of the framework, so that their tests build in moments.
add_library(TinkerbeatFuzzJudges STATIC
    tests/fuzz/OutputJudge.cpp
    tests/fuzz/PresetsJudge.cpp
    tests/fuzz/StateJudge.cpp
    tests/fuzz/StrictJson.cpp
    tests/fuzz/WavJudge.cpp)
target_include_directories(TinkerbeatFuzzJudges PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz")

# Like the benchmarks, it takes the shared code's include paths and definitions, not its sources.
add_library(TinkerbeatFuzzHarness STATIC
    tests/fuzz/EntryPoints.cpp
    tests/fuzz/FreshProcessor.cpp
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

add_executable(TinkerbeatFuzzJudgeTests tests/fuzz/JudgeTests.cpp tests/fuzz/PresetsJudgeTests.cpp)
target_link_libraries(TinkerbeatFuzzJudgeTests PRIVATE TinkerbeatFuzzJudges GTest::gtest GTest::gtest_main)
tinkerbeat_discover_tests(TinkerbeatFuzzJudgeTests TIMEOUT 60)

# The harness itself: processors kept from one input to the next against new ones, and the replayer's reports, exit
# status and verdicts.
add_executable(TinkerbeatFuzzHarnessTests tests/support/TestMain.cpp tests/fuzz/ReplayerTests.cpp tests/fuzz/ReuseTests.cpp)
target_include_directories(TinkerbeatFuzzHarnessTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
target_compile_definitions(TinkerbeatFuzzHarnessTests PRIVATE
    TINKERBEAT_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TINKERBEAT_FUZZ_REPLAYER="$<TARGET_FILE:TinkerbeatFuzz>")
target_link_libraries(TinkerbeatFuzzHarnessTests PRIVATE TinkerbeatFuzzHarness GTest::gtest)
add_dependencies(TinkerbeatFuzzHarnessTests TinkerbeatFuzz)
tinkerbeat_discover_tests(TinkerbeatFuzzHarnessTests TIMEOUT 120)

# Every seed of every entry point once, with every promise checked and the verdict each must give (corpus/verdicts.txt).
add_test(NAME Fuzz.SeedsKeepEveryPromise
    COMMAND TinkerbeatFuzz --verdicts "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus/verdicts.txt"
                           "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus")
math(EXPR TINKERBEAT_FUZZ_TIMEOUT "120 * ${TINKERBEAT_SLOWDOWN}")
set_tests_properties(Fuzz.SeedsKeepEveryPromise PROPERTIES
    ENVIRONMENT "${TINKERBEAT_TEST_ENVIRONMENT}"
    TIMEOUT ${TINKERBEAT_FUZZ_TIMEOUT})
