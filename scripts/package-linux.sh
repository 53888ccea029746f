#!/usr/bin/env bash
# Builds the Debian package dist/tuckbox_<version>_amd64.deb with CPack from a build folder
# (TUCKBOX_BUILD_DIR, default build/), building that folder first. Prints the package's path.
# Needs dpkg-dev (dpkg-shlibdeps computes the dependencies from the binary).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$linux_build"
command -v dpkg-shlibdeps >/dev/null ||
  { echo "package-linux: dpkg-shlibdeps is missing (scripts/install-deps.sh package)" >&2; exit 1; }
TUCKBOX_BUILD_DIR="$build" "$root/scripts/build.sh" >&2
version="$(build_version "$build")"
mkdir -p "$root/dist"
(cd "$build" && cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX="$root/dist") >&2
package="$root/dist/tuckbox_${version}_amd64.deb"
[ -f "$package" ] || { echo "package-linux: $package was not made" >&2; exit 1; }
echo "$package"
