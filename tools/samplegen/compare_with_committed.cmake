# Runs the sample generator into a scratch folder and fails unless every file it writes is
# byte-identical to the committed copy, so the resources can never drift from their recipe.
# Usage: cmake -DGENERATOR=<exe> -DOUTPUT_DIR=<dir> -DREFERENCE_DIR=<dir> -P compare_with_committed.cmake

foreach(required GENERATOR OUTPUT_DIR REFERENCE_DIR)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${required} is not set")
    endif()
endforeach()

set(expected_count 32)

file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT_DIR}" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the generator failed (${result})")
endif()

file(GLOB produced RELATIVE "${OUTPUT_DIR}" "${OUTPUT_DIR}/*.wav")
list(LENGTH produced count)
if(NOT count EQUAL expected_count)
    message(FATAL_ERROR "expected ${expected_count} WAV files, the generator wrote ${count}")
endif()

set(differing "")
foreach(name IN LISTS produced)
    if(NOT EXISTS "${REFERENCE_DIR}/${name}")
        list(APPEND differing "${name} (missing from ${REFERENCE_DIR})")
        continue()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT_DIR}/${name}" "${REFERENCE_DIR}/${name}"
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        list(APPEND differing "${name}")
    endif()
endforeach()

if(differing)
    list(JOIN differing "\n  " listed)
    message(FATAL_ERROR "generated samples differ from the committed ones:\n  ${listed}\n"
                        "Regenerate them (see tools/samplegen/README.md) and commit the result.")
endif()
message(STATUS "all ${count} generated samples match ${REFERENCE_DIR}")
