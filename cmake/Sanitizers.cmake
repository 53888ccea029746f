# One INTERFACE target carries the sanitizer flags (TUCKBOX_SANITIZERS, as -fsanitize takes
# them: "address,undefined"), compiling and linking; tuckbox_warnings links it, so every target
# of ours is built with them. A report ends the process that made it (no recovery). The vptr
# check stays off: JavaScriptCore's uninstrumented objects fail it.
# TUCKBOX_BUILD_FUZZERS adds libFuzzer's coverage instrumentation; the fuzz targets themselves
# link libFuzzer (tests/fuzz).
add_library(tuckbox_sanitizers INTERFACE)
if(TUCKBOX_SANITIZERS)
  set(_flags -fsanitize=${TUCKBOX_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  if(TUCKBOX_SANITIZERS MATCHES "undefined")
    list(APPEND _flags -fno-sanitize=vptr)
  endif()
  target_compile_options(tuckbox_sanitizers INTERFACE ${_flags})
  target_link_options(tuckbox_sanitizers INTERFACE -fsanitize=${TUCKBOX_SANITIZERS})
endif()
if(TUCKBOX_BUILD_FUZZERS)
  target_compile_options(tuckbox_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()
