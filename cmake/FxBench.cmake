# FxBench: a program, not a test. It times the effects section alone over a minute of audio per setup and
# prints real-time factors; run it from a Release build.

add_executable(FxBench bench/FxBench.cpp)

# Like the tests: the shared code compiled the JUCE modules already, so take its include paths and definitions.
target_include_directories(FxBench PRIVATE
    $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:TinkerbeatBinaryData,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(FxBench PRIVATE $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>)
target_link_libraries(FxBench PRIVATE Tinkerbeat TinkerbeatBinaryData)
