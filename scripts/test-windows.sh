#!/usr/bin/env bash
# Cross-builds the services, the command bridge, tuckbox-invoke.exe, the program tuckbox.exe
# (with its test build tuckbox-test.exe), the stand-in WebView2 runtime, the Windows shell pieces
# and the C++ tests for Windows with mingw-w64, then runs the tests through CTest under Wine,
# runs tuckbox.exe itself through the stand-in runtime (tests/windows/standin), packages the
# program (scripts/package-windows.sh: the zip and the installer) and tests the installer under
# Wine (scripts/test-windows-installer.sh). tuckbox.exe needs the .NET SDK's `dotnet` (to restore the
# WebView2 SDK); without it the build says so and skips only that program. Wine gets a private
# prefix, HOME in a temporary folder and its own X server, so nothing is written into the real
# home and nothing appears on the real screen.
# Usage: scripts/test-windows.sh [extra cmake -D options]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$windows_build"
preset=windows-cross
if [ "${CI:-}" = "true" ]; then preset=windows-ci; fi  # warnings are errors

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
# Wine gets a private X server: the shell and program tests open windows, tray icons, dialogs
# and message boxes, and none may appear on a developer's screen. Without Xvfb those tests skip.
unset DISPLAY WAYLAND_DISPLAY
export NO_AT_BRIDGE=1
mkdir -p "$HOME"

xvfb_pid=""
openbox_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$openbox_pid" ]; then kill "$openbox_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ -s "$work/display" ]; then export DISPLAY=":$(cat "$work/display")"; fi
  # A window manager, as on a desktop: without one Wine waits ~2 s on every window shown or
  # destroyed.
  if [ -n "${DISPLAY:-}" ] && command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    openbox_pid=$!
  fi
fi

"$root/scripts/node-modules.sh"  # the cross build bundles the document too
cmake -S "$root" --preset "$preset" -B "$build" "$@"
cmake --build "$build" --parallel "${TUCKBOX_JOBS:-$(nproc)}"
# The drop test drags from a small Linux GTK program, the stand-in for a file manager.
drag_source="$build/tuckbox-test-drag-source"
drag_source_code="$root/tests/host/gtk/drag_source.cpp"
if pkg-config --exists gtk+-3.0 2>/dev/null; then
  if [ ! "$drag_source" -nt "$drag_source_code" ]; then
    # shellcheck disable=SC2046
    c++ -std=c++20 -O1 -o "$drag_source" "$drag_source_code" $(pkg-config --cflags --libs gtk+-3.0)
  fi
  export TUCKBOX_DRAG_SOURCE="$drag_source"
fi
built=$(date +%s)

# The first Wine process makes the prefix and starts Wine's helpers. Started inside CTest,
# those helpers would keep CTest's output pipes open; so the server is started here first (it
# needs the prefix folder to exist) and stays until the end.
mkdir -p "$WINEPREFIX"
wineserver -p
wine cmd /c exit 0 </dev/null >/dev/null 2>&1
prepared=$(date +%s)

status=0
# Two storage tests fill every numbered name (9,999 files); under Wine on a busy machine that
# alone has taken up to five minutes.
ctest --preset windows-cross --test-dir "$build" --parallel "$(nproc)" || status=$?
tested=$(date +%s)

# The program as users get it: the zip (and the installer) first, then the zip's tuckbox.exe
# under Wine with the stand-in WebView2 runtime (Chromium behind it), then the installer.
packaged=0
if [ -f "$build/host/win32/tuckbox.exe" ]; then
  if TUCKBOX_WINDOWS_BUILD_DIR="$build" "$root/scripts/package-windows.sh"; then packaged=1; else status=1; fi
else
  echo "test-windows: tuckbox.exe was not built (see the configure output above), so it is not packaged"
fi
packaged_at=$(date +%s)

standin_seconds=0
version=$(build_version "$build")
zip_file="$root/dist/Tuckbox-$version-windows-x64.zip"
if [ "$packaged" -eq 1 ] && [ -f "$build/tests/windows/standin/bin/WebView2Loader.dll" ] &&
  [ -n "${DISPLAY:-}" ]; then
  mkdir -p "$work/zip"
  unzip -q -o "$zip_file" -d "$work/zip"
  TUCKBOX_WINDOWS_BUILD_DIR="$build" TUCKBOX_STANDIN_PROGRAM="$work/zip/tuckbox.exe" \
    node --test --test-concurrency=1 "$root"/tests/windows/standin/*.test.mjs || status=$?
  standin_seconds=$(($(date +%s) - packaged_at))
else
  echo "test-windows: the journeys through the stand-in WebView2 runtime are skipped (no packaged" \
    "tuckbox.exe, stand-in or X server)"
fi
finished=$(date +%s)

if [ "$packaged" -eq 1 ]; then
  installer_started=$(date +%s)
  # Its own prefixes and X server: the installer touches the user's own folders and keys.
  (unset WINEPREFIX; TUCKBOX_WINDOWS_BUILD_DIR="$build" "$root/scripts/test-windows-installer.sh") ||
    status=1
  echo "Installer tests under Wine: $(($(date +%s) - installer_started)) s"
fi

echo "Windows part: $((finished - started)) s (build $((built - started)) s," \
  "Wine prefix $((prepared - built)) s, tests under Wine $((tested - prepared)) s," \
  "tuckbox.exe through the stand-in runtime $standin_seconds s)"
exit "$status"
