# Compiler settings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# The engine checks std::isfinite at its input boundary; finite-math flags would delete those checks.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-fno-finite-math-only>)

set(TINKERBEAT_SANITIZE "" CACHE STRING "Sanitizers for the test build: 'address', 'thread' or empty")
if(TINKERBEAT_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(TINKERBEAT_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread)
    add_link_options(-fsanitize=thread)
endif()
