# The version is project(VERSION) in the top CMakeLists.txt. npm's package.json (and its lock
# file) and the README's download names must carry it too; this fails when one was left behind.
# Run by CTest: cmake -DSOURCE_DIR=... -DVERSION=... -P version_agreement.cmake
set(_stale "")

foreach(_file package.json package-lock.json)
  file(READ "${SOURCE_DIR}/${_file}" _json)
  string(JSON _found GET "${_json}" version)
  if(NOT _found STREQUAL VERSION)
    list(APPEND _stale "${_file}: version ${_found}")
  endif()
endforeach()

file(READ "${SOURCE_DIR}/README.md" _readme)
string(REGEX MATCHALL "Tuckbox-[0-9]+\\.[0-9]+\\.[0-9]+-windows" _names "${_readme}")
if(NOT _names)
  list(APPEND _stale "README.md: no download name Tuckbox-VERSION-windows-...")
endif()
foreach(_name IN LISTS _names)
  if(NOT _name STREQUAL "Tuckbox-${VERSION}-windows")
    list(APPEND _stale "README.md: ${_name}")
  endif()
endforeach()

if(_stale)
  list(JOIN _stale "\n  " _lines)
  message(FATAL_ERROR "The version is ${VERSION} (top CMakeLists.txt), but:\n  ${_lines}")
endif()
