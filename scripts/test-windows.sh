#!/usr/bin/env bash
# Cross-builds the services, the command bridge, tuckbox-invoke.exe and the C++ tests for
# Windows with mingw-w64, then runs the tests through CTest under Wine. Wine gets a private
# prefix and HOME in a temporary folder, so nothing is written into the real home.
# Usage: scripts/test-windows.sh [extra cmake -D options]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TUCKBOX_WINDOWS_BUILD_DIR:-$root/build-win}"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

started=$(date +%s)
work="$(mktemp -d "${TMPDIR:-/tmp}/tuckbox-wine.XXXXXX")"
export WINEPREFIX="$work/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# winebrowser.exe is Wine's way to the Linux desktop's browser: a started web address must not
# get there from a test.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebrowser.exe=d"
export HOME="$work/home"
export LANG=C.UTF-8
# The Wine prefix is thrown away afterwards, so the tests may use its user folders; each test
# program still points them into its own test home (tests/support).
export TUCKBOX_THROWAWAY_PROFILE=1
# No desktop for Wine: nothing here opens a window, and none should appear on a developer's
# screen.
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

"$root/scripts/node-modules.sh"  # the cross build bundles the document too
cmake -S "$root" --preset windows-cross -B "$build" -DTUCKBOX_WERROR="$werror" "$@"
cmake --build "$build" --parallel "$(nproc)"
built=$(date +%s)

# The first Wine process makes the prefix and starts Wine's helpers. Started inside CTest,
# those helpers would keep CTest's output pipes open; so the server is started here first (it
# needs the prefix folder to exist) and stays until the end.
mkdir -p "$WINEPREFIX"
wineserver -p
wine cmd /c exit 0 </dev/null >/dev/null 2>&1
prepared=$(date +%s)

status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 || status=$?
finished=$(date +%s)

echo "Windows part: $((finished - started)) s (build $((built - started)) s," \
  "Wine prefix $((prepared - built)) s, tests under Wine $((finished - prepared)) s)"
exit "$status"
