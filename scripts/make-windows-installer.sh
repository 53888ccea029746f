#!/usr/bin/env bash
# Builds the per-user installer from host/windows-installer/tuckbox.nsi with makensis.
# Usage: scripts/make-windows-installer.sh CONFIG_NSH PAYLOAD_DIR OUTPUT.exe
#   CONFIG_NSH   the Windows build's host/windows-installer/installer-config.nsh (version, identity)
#   PAYLOAD_DIR  a folder with tuckbox.exe and, when the build restored it, WebView2Loader.dll
# The installer tests build an "older" installer with a config whose version was changed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
[ $# -eq 3 ] || { echo "usage: $0 CONFIG_NSH PAYLOAD_DIR OUTPUT.exe" >&2; exit 2; }
config="$(realpath "$1")"
payload="$(realpath "$2")"
output="$(realpath -m "$3")"
command -v makensis >/dev/null ||
  { echo "make-windows-installer: makensis is missing (scripts/install-deps.sh windows)" >&2; exit 1; }
[ -f "$payload/tuckbox.exe" ] || { echo "make-windows-installer: no tuckbox.exe in $payload" >&2; exit 1; }
options=(-V2 -NOCD "-DCONFIG=$config" "-DPAYLOAD=$payload" "-DOUTFILE=$output")
if [ -f "$payload/WebView2Loader.dll" ]; then options+=(-DWITH_LOADER); fi
makensis "${options[@]}" "$root/host/windows-installer/tuckbox.nsi" >&2
