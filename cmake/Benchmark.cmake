# The offline render benchmark: prints real-time factors, never run as a test.

add_executable(TinkerbeatBench bench/EngineBench.cpp)

# Like the tests, it takes the shared code's include paths and definitions, not its sources.
target_include_directories(TinkerbeatBench PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/tests"
    $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>)
target_compile_definitions(TinkerbeatBench PRIVATE $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>)
target_link_libraries(TinkerbeatBench PRIVATE Tinkerbeat TinkerbeatBinaryData)
set_target_properties(TinkerbeatBench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
