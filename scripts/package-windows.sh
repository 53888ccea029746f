#!/usr/bin/env bash
# Packs the Windows program for users, building what it needs first (the Windows cross build in
# TUCKBOX_WINDOWS_BUILD_DIR, default build-win/):
#   dist/Tuckbox-VERSION-windows-x64-setup.exe  the per-user installer (makensis)
#   dist/Tuckbox-VERSION-windows-x64.zip        tuckbox.exe, WebView2Loader.dll and a short read-me,
#                                               for a portable copy
# The version is the project's one configured version (project(VERSION) in CMakeLists.txt).
# WebView2Loader.dll, the WebView2 SDK's redistributable loader (the build puts it beside
# tuckbox.exe; the program reaches the runtime only through it), goes beside tuckbox.exe.
# Usage: scripts/package-windows.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$windows_build"
program="$build/host/win32/tuckbox.exe"

if [ ! -f "$build/CMakeCache.txt" ]; then
  "$root/scripts/node-modules.sh"  # the cross build bundles the document
  cmake -S "$root" --preset windows-cross -B "$build" >&2
fi
# Without the WebView2 SDK (no dotnet) the build has no tuckbox target; configuring said why.
targets=$(cmake --build "$build" --target help)
if grep -qx '\.\.\. tuckbox' <<<"$targets"; then
  cmake --build "$build" --target tuckbox --parallel "${TUCKBOX_JOBS:-$(nproc)}" >&2
fi
if [ ! -f "$program" ]; then
  echo "package-windows: $program was not built; it needs the .NET SDK's dotnet (it restores" \
    "the WebView2 SDK), see the configure output above" >&2
  exit 1
fi
version=$(build_version "$build")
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
tuckbox.exe. Keep WebView2Loader.dll in the same folder. Nothing is installed. Tuckbox keeps
running in the notification area when its window is closed; choose Exit from the tray icon's
menu to end it. To install Tuckbox with a Start menu entry and an entry in "Installed apps", use
$name-setup.exe instead.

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

installer="$root/dist/$name-setup.exe"
rm -f "$installer"
mkdir -p "$work/payload"
cp "$work/$name/tuckbox.exe" "$work/payload/"
cp "$work/$name/WebView2Loader.dll" "$work/payload/"
"$root/scripts/make-windows-installer.sh" "$build/host/windows-installer/installer-config.nsh" \
  "$work/payload" "$installer"
echo "package-windows: wrote dist/$name-setup.exe"
