# Every target of ours builds with warnings as errors.
add_library(ostrine_warnings INTERFACE)
target_compile_options(ostrine_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
