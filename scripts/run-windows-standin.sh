#!/usr/bin/env bash
# Runs a Windows build of Tuckbox (tuckbox.exe, e.g. from the zip) under Wine with the stand-in
# WebView2 runtime: a test-only WebView2Loader.dll put beside a copy of the program, backed by
# Debian's Chromium through a small Node relay (tests/windows/standin). The program's own
# WebView2 code runs; its document renders in that Chromium, which listens for the DevTools
# protocol on 127.0.0.1:$TUCKBOX_STANDIN_CDP_PORT (the document is its only page), so anything
# speaking that protocol can drive the Windows program's document as a user would.
# Uses the current DISPLAY and WINEPREFIX (the prefix is prepared when new). Builds what it needs
# first (the stand-in in the Windows build folder, the relay's packages). Returns when the
# program exits, with its exit code. (A playwright client that connects must listen for the page's
# dialogs, or it dismisses them before the program can answer.)
# Usage: scripts/run-windows-standin.sh PATH/TO/tuckbox.exe
# Environment: TUCKBOX_STANDIN_CDP_PORT (default 9333), TUCKBOX_STANDIN_RECORD (a file for every
# call and event as JSON lines), TUCKBOX_STANDIN_HEADED=1 (Chromium's own window too),
# TUCKBOX_WINDOWS_BUILD_DIR (default build-win).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: scripts/run-windows-standin.sh PATH/TO/tuckbox.exe" >&2
  exit 2
fi
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
build="$windows_build"
standin="$build/tests/windows/standin/bin/WebView2Loader.dll"
export TUCKBOX_STANDIN_CDP_PORT="${TUCKBOX_STANDIN_CDP_PORT:-9333}"

"$root/scripts/node-modules.sh" >&2  # playwright-core for the relay, the bundler for the build
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset windows-cross -B "$build" >&2
fi
cmake --build "$build" --target tuckbox-webview2-standin --parallel "${TUCKBOX_JOBS:-$(nproc)}" >&2

work="$(mktemp -d "${TMPDIR:-/tmp}/tuckbox-standin.XXXXXX")"
relay_pid=""
cleanup() {
  if [ -n "$relay_pid" ]; then kill "$relay_pid" 2>/dev/null || true; wait "$relay_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/program"
cp "$program" "$work/program/tuckbox.exe"
cp "$standin" "$work/program/WebView2Loader.dll"

export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d;winebrowser.exe=d}"
prefix="${WINEPREFIX:-$HOME/.wine}"
if [ ! -f "$prefix/system.reg" ]; then
  echo "run-windows-standin: preparing the Wine prefix $prefix" >&2
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1
fi

TUCKBOX_STANDIN_PORT=0 node "$root/tests/windows/standin/relay.mjs" >"$work/relay.out" 2>"$work/relay.err" &
relay_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^relay port //p' "$work/relay.out")
  [ -n "$port" ] && break
  kill -0 "$relay_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run-windows-standin: the relay did not start:" >&2
  cat "$work/relay.err" >&2
  exit 1
fi
echo "run-windows-standin: the document's Chromium listens for DevTools on" \
  "http://127.0.0.1:$TUCKBOX_STANDIN_CDP_PORT" >&2

status=0
# Wine's helpers may keep pipes open: the program's output goes to the terminal or a file.
TUCKBOX_STANDIN_PORT="$port" wine "$work/program/tuckbox.exe" </dev/null || status=$?
exit "$status"
