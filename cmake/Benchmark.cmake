# Benchmarks: programs that print real-time factors and times, never run as tests. TinkerbeatBench times the
# whole engine; FxBench times the effects section alone, setup by setup; EditorBench times building and painting
# the editor window; EditorIdleBench counts how often an open editor at rest wakes the message thread;
# InstanceMemoryBench prints the resident memory each plug-in instance costs.

foreach(bench TinkerbeatBench FxBench EditorBench EditorIdleBench)
    add_executable(${bench})
    # Like the tests, they take the shared code's include paths and definitions, not its sources, and the host
    # stand-ins of hosting/; nothing of tests/.
    target_include_directories(${bench} PRIVATE
        "${CMAKE_CURRENT_SOURCE_DIR}"
        $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${bench} PRIVATE $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>)
    target_link_libraries(${bench} PRIVATE Tinkerbeat TinkerbeatBinaryData)
    set_target_properties(${bench} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
endforeach()

target_sources(TinkerbeatBench PRIVATE bench/EngineBench.cpp)
target_sources(FxBench PRIVATE bench/FxBench.cpp)
target_sources(EditorBench PRIVATE bench/EditorBench.cpp)
target_sources(EditorIdleBench PRIVATE bench/EditorIdleBench.cpp)

# InstanceMemoryBench prints the resident memory of the host process per plug-in instance: a host of our own that
# loads the built bundle, so that it measures what a DAW would.
include(cmake/Vst3Host.cmake)
juce_add_console_app(InstanceMemoryBench PRODUCT_NAME "InstanceMemoryBench")
target_sources(InstanceMemoryBench PRIVATE bench/InstanceMemoryBench.cpp)
tinkerbeat_make_vst3_host(InstanceMemoryBench)
set_target_properties(InstanceMemoryBench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
