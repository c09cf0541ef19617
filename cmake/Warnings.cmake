# Every target of ours builds with warnings as errors.
add_library(ostrine_warnings INTERFACE)
target_compile_options(ostrine_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# GCC 12 reports -Wrestrict at -O3 inside the standard library's string insert for every
# "text" + std::string (a known false positive of that release); there it stays a warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(ostrine_warnings INTERFACE -Wno-error=restrict)
endif()
