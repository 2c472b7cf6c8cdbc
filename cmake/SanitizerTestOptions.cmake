# Read by ctest before the tests of a sanitized build run; they inherit its
# environment. Options the caller already set come after ours, so they win.
set(kavrenta_asan_options "detect_stack_use_after_return=1:detect_leaks=1")
if(DEFINED ENV{ASAN_OPTIONS} AND NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
  string(APPEND kavrenta_asan_options ":$ENV{ASAN_OPTIONS}")
endif()
set(ENV{ASAN_OPTIONS} "${kavrenta_asan_options}")
