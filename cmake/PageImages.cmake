# TinkerbeatPageImages paints editor pages into PNG files for a reviewer to look at; it is never run as a test.
# Like the benchmarks, it takes the shared code's include paths and definitions, not its sources.

add_executable(TinkerbeatPageImages tools/pageimages/PageImages.cpp)
target_include_directories(TinkerbeatPageImages PRIVATE $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>)
target_compile_definitions(TinkerbeatPageImages PRIVATE $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>)
target_link_libraries(TinkerbeatPageImages PRIVATE Tinkerbeat TinkerbeatBinaryData)
set_target_properties(TinkerbeatPageImages PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
