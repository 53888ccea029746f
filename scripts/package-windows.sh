#!/usr/bin/env bash
# Packs the Windows program for users: dist/Tuckbox-VERSION-windows-x64.zip with tuckbox.exe, the
# WebView2 SDK's redistributable WebView2Loader.dll (the build puts it beside tuckbox.exe; the
# program reaches the runtime only through it) and a short read-me. The version is the project's one configured version (project(VERSION) in
# CMakeLists.txt, as the Windows build configured it).
# Usage: scripts/package-windows.sh   (after scripts/test-windows.sh, or with
#        TUCKBOX_WINDOWS_BUILD_DIR pointing at a Windows build that has tuckbox.exe)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TUCKBOX_WINDOWS_BUILD_DIR:-$root/build-win}"
program="$build/host/win32/tuckbox.exe"
if [ ! -f "$program" ]; then
  echo "package-windows: $program is missing; it is built by scripts/test-windows.sh when the" \
    ".NET SDK's dotnet is installed (it restores the WebView2 SDK)" >&2
  exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ -z "$version" ]; then
  echo "package-windows: no project version in $build/CMakeCache.txt" >&2
  exit 1
fi

name="Tuckbox-$version-windows-x64"
work="$(mktemp -d "${TMPDIR:-/tmp}/tuckbox-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/$name" "$root/dist"
cp "$program" "$work/$name/tuckbox.exe"
loader="$(dirname "$program")/WebView2Loader.dll"
if [ ! -f "$loader" ]; then
  echo "package-windows: $loader is missing (the build copies it from the WebView2 SDK)" >&2
  exit 1
fi
cp "$loader" "$work/$name/WebView2Loader.dll"
# The build keeps debugging information for the tests; users get the program without it.
strip_tool=x86_64-w64-mingw32-strip
if command -v "$strip_tool" >/dev/null; then "$strip_tool" --strip-debug "$work/$name/tuckbox.exe"; fi
# The files sit at the top of the archive; Windows' "Extract All" puts them in a folder named
# after the archive.
# Windows users open the read-me with Notepad: CR LF line ends.
sed 's/$/\r/' >"$work/$name/README.txt" <<TEXT
Tuckbox $version for Windows (64-bit)

Tuckbox is a floating dock for tidying up the desktop: drop files and folders on it, sort
them into categories and open them from there.

Starting: unzip this archive anywhere (for example into your Documents) and double-click
tuckbox.exe. Keep WebView2Loader.dll in the same folder. Nothing is installed. Tuckbox keeps running in the notification area when its
window is closed; choose Exit from the tray icon's menu to end it.

Requirements: Windows 10 or 11, 64-bit. Tuckbox shows its window with the Microsoft Edge
WebView2 Runtime, which Windows 10 and 11 include. If Tuckbox says it cannot find the webview
runtime, install the Evergreen Runtime from
https://developer.microsoft.com/microsoft-edge/webview2/ and start it again.

Your settings are kept in %APPDATA%\\com.velmora.tuckbox; the web view's own data in
%LOCALAPPDATA%\\com.velmora.tuckbox.
TEXT
rm -f "$root/dist/$name.zip"
(cd "$work/$name" && zip -q -X "$root/dist/$name.zip" tuckbox.exe WebView2Loader.dll README.txt)
echo "package-windows: wrote dist/$name.zip"
