# Sourced by the scripts (`source "$(dirname "${BASH_SOURCE[0]}")/common.sh"`): the checkout and
# the rules for the build folders, written once.
#   root           the checkout
#   linux_build    the Linux build: TUCKBOX_BUILD_DIR, default build/ (absolute)
#   windows_build  the Windows cross build: TUCKBOX_WINDOWS_BUILD_DIR, default build-win/
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
script_name="$(basename "${BASH_SOURCE[1]:-$0}" .sh)"
linux_build="$(realpath -m "${TUCKBOX_BUILD_DIR:-$root/build}")"
windows_build="$(realpath -m "${TUCKBOX_WINDOWS_BUILD_DIR:-$root/build-win}")"

# Stops the script unless FOLDER is a configured build folder; HOW says how to make one.
require_configured() {
  if [ ! -f "$1/CMakeCache.txt" ]; then
    echo "$script_name: $1 is not configured; run ${2:-scripts/build.sh} first" >&2
    exit 1
  fi
}

# The project version a configured build folder was made with (project(VERSION)).
build_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}
