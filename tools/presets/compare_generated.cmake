# cmake -P script: runs the preset generator into the build tree and fails unless its output equals the
# committed file byte for byte. Needs PYTHON, GENERATOR, GENERATED and COMMITTED.

foreach(required PYTHON GENERATOR GENERATED COMMITTED)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "compare_generated.cmake: ${required} is not set")
    endif()
endforeach()

execute_process(
    COMMAND "${PYTHON}" -B "${GENERATOR}" --output "${GENERATED}"
    RESULT_VARIABLE generatorResult
    OUTPUT_VARIABLE generatorOutput
    ERROR_VARIABLE generatorOutput)
if(NOT generatorResult EQUAL 0)
    message(FATAL_ERROR "The preset generator failed (${generatorResult}):\n${generatorOutput}")
endif()

if(NOT EXISTS "${COMMITTED}")
    message(FATAL_ERROR "Missing ${COMMITTED}; create it with: python3 tools/presets/make_presets.py")
endif()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${GENERATED}" "${COMMITTED}"
    RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${COMMITTED} is not what the generator writes now (see ${GENERATED}).\n"
                        "Regenerate it with: python3 tools/presets/make_presets.py")
endif()
message(STATUS "SystemPresets.json matches its generator")
