# One INTERFACE target carries the warning flags; every target of ours links it.
add_library(tuckbox_warnings INTERFACE)
target_compile_options(tuckbox_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused
  -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(TUCKBOX_WERROR)
  target_compile_options(tuckbox_warnings INTERFACE -Werror)
endif()
# The sanitizers (cmake/Sanitizers.cmake) ride along, so that they too reach every target.
target_link_libraries(tuckbox_warnings INTERFACE tuckbox_sanitizers)
