# Brotli's decoder for the Windows cross build. Debian has no mingw package of it, so its Debian
# sources are fetched into the build folder (apt-get source; scripts/install-deps.sh adds the
# deb-src entry) and compiled with the mingw toolchain. Defines the target tuckbox_brotlidec.
set(_brotli_root "${CMAKE_BINARY_DIR}/brotli-source")
file(GLOB _brotli_dirs LIST_DIRECTORIES true "${_brotli_root}/brotli-*/c/dec")
if(NOT _brotli_dirs)
  find_program(TUCKBOX_APT_GET apt-get)
  if(NOT TUCKBOX_APT_GET)
    message(FATAL_ERROR "The Windows build compiles Brotli from Debian's sources and needs apt-get")
  endif()
  file(MAKE_DIRECTORY "${_brotli_root}")
  message(STATUS "Fetching Debian's brotli sources into ${_brotli_root}")
  execute_process(COMMAND "${TUCKBOX_APT_GET}" source brotli
                  WORKING_DIRECTORY "${_brotli_root}"
                  RESULT_VARIABLE _brotli_status OUTPUT_VARIABLE _brotli_out ERROR_VARIABLE _brotli_out)
  file(GLOB _brotli_dirs LIST_DIRECTORIES true "${_brotli_root}/brotli-*/c/dec")
  if(NOT _brotli_status EQUAL 0 OR NOT _brotli_dirs)
    message(FATAL_ERROR "apt-get source brotli failed (a deb-src entry is needed: run "
                        "scripts/install-deps.sh):\n${_brotli_out}")
  endif()
endif()
list(GET _brotli_dirs 0 _brotli_dec)
get_filename_component(_brotli_c "${_brotli_dec}" DIRECTORY)
file(GLOB _brotli_sources "${_brotli_c}/common/*.c" "${_brotli_c}/dec/*.c")
add_library(tuckbox_brotlidec STATIC ${_brotli_sources})
target_include_directories(tuckbox_brotlidec SYSTEM PUBLIC "${_brotli_c}/include")
