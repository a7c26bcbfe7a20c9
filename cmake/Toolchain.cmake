# Compiler settings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# The engine checks std::isfinite at its input boundary; finite-math flags would delete those checks.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-fno-finite-math-only>)

# Sanitizers for the test builds (scripts/test.sh --sanitize makes them): every target takes them, the VST3 module
# and the standalone application too, since the tests load and start those. 'fuzzer' is the libFuzzer build
# (scripts/test.sh --sanitize address --fuzz, with clang): everything is compiled with coverage for the fuzzer and
# with address and undefined-behaviour checking; only the fuzz targets link the fuzzer itself (cmake/Fuzz.cmake).
set(TINKERBEAT_SANITIZE "" CACHE STRING "Sanitizers for the test build: 'address', 'thread', 'fuzzer' or empty")
set_property(CACHE TINKERBEAT_SANITIZE PROPERTY STRINGS "" address thread fuzzer)
if(TINKERBEAT_SANITIZE STREQUAL "fuzzer")
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The libFuzzer build needs clang (CC=clang-14 CXX=clang++-14), not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(TINKERBEAT_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(TINKERBEAT_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread)
    add_link_options(-fsanitize=thread)
elseif(NOT TINKERBEAT_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TINKERBEAT_SANITIZE is 'address', 'thread', 'fuzzer' or empty, not '${TINKERBEAT_SANITIZE}'")
endif()

if(NOT TINKERBEAT_SANITIZE STREQUAL "")
    # Reports with whole stacks and line numbers; -O1 keeps the instrumented suite within reach of its time-outs.
    add_compile_options(-O1 -g -fno-omit-frame-pointer)
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
        message(WARNING "The framework's Release flags (-O3) come after -O1: configure sanitizer builds as RelWithDebInfo")
    endif()
endif()
