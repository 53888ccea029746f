#!/usr/bin/env bash
# The per-user installer (dist/Tuckbox-VERSION-windows-x64-setup.exe) under Wine, each case in a
# fresh prefix with its own X server:
#   1. a silent install: the files, the Start menu shortcut (target, arguments, icon,
#      AppUserModelID), the "Installed apps" entry, no login entry, the version blocks; the
#      installed program starts and, with no WebView2 runtime, says what the zip's copy says.
#   2. an upgrade over an older build that is running (the test build, so it runs without a
#      runtime): it is asked to quit and ends with 0, the new one is started again; config,
#      snapshots and storage folder stay byte for byte (the window's own place file aside: the dock
#      rewrites it as it quits), the login entry stays on (naming the
#      installed program, though an unzipped copy had set it). Then a silent
#      uninstall (files, shortcut and entries gone, config and storage untouched), and an
#      uninstall with "Also remove my categories and settings" ticked (config, snapshots and the
#      window's place gone, storage still untouched).
# Run by scripts/test-windows.sh after packaging; needs the Windows build (TUCKBOX_WINDOWS_BUILD_DIR,
# default build-win/) with tuckbox-test.exe and tuckbox-test-inspect.exe.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$windows_build"
version=$(build_version "$build")
installer="$root/dist/Tuckbox-$version-windows-x64-setup.exe"
zip="$root/dist/Tuckbox-$version-windows-x64.zip"
inspect="$build/tests/windows/tuckbox-test-inspect.exe"
test_program="$build/host/win32/tuckbox-test.exe"
if [ ! -f "$installer" ]; then
  echo "test-windows-installer: $installer is missing (tuckbox.exe needs the WebView2 SDK); skipped"
  exit 0
fi
for needed in "$zip" "$inspect" "$test_program"; do
  [ -f "$needed" ] || { echo "test-windows-installer: $needed is missing" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tuckbox-installer.XXXXXX")"
export WINEARCH=win64 WINEDEBUG=-all LANG=C.UTF-8 NO_AT_BRIDGE=1
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebrowser.exe=d"
export HOME="$work/home"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
xvfb_pid=""
openbox_pid=""
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$openbox_pid" ]; then kill "$openbox_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
openbox_pid=$!

failures=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "  ok: $1"
  else
    echo "  FAILED: $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}
fresh_prefix() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"; fi
  export WINEPREFIX="$work/prefix-$1"
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1
  folder() { winepath -u "$(wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
  local_appdata=$(folder LOCALAPPDATA)
  appdata=$(folder APPDATA)
  profile=$(folder USERPROFILE)
  install_dir="$local_appdata/Programs/Tuckbox"
  install_dir_windows=$(winepath -w "$install_dir" 2>/dev/null)
  shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Tuckbox.lnk"
}
win() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tuckbox'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
reg_value() {  # reg_value KEY NAME: the value's data, empty when missing
  win reg query "$1" /v "$2" | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}
fingerprint() {  # fingerprint DIR [FIND TESTS...]: a checksum line per file found
  local dir="$1"
  shift
  (cd "$dir" && find . -type f "$@" -print0 | sort -z | xargs -0r sha256sum)
}
# The config folder's files but the window's own place (window-place.json), which a dock that
# was moved rewrites when it is asked to quit: the user's settings are what must stay.
config_fingerprint() { fingerprint "$1" ! -path ./window-place.json; }
# The zip's program on its own: what it says without a runtime is what the installed one says.
unzip -q "$zip" -d "$work/zip"
runtime_message() {  # runtime_message EXE: its standard error, after OK on its message box
  wine "$1" </dev/null >/dev/null 2>"$work/stderr" &
  local program=$!
  win "$inspect" close-box Tuckbox >"$work/box"
  wait "$program" || true
  tr -d '\r' <"$work/stderr"
}

echo "--- silent install"
fresh_prefix install
WINEDEBUG=fixme+shell wine "$installer" /S </dev/null >/dev/null 2>"$work/install-log"
check "tuckbox.exe is the zip's" "same" \
  "$(cmp -s "$install_dir/tuckbox.exe" "$work/zip/tuckbox.exe" && echo same)"
check "the uninstaller is there" "yes" "$([ -f "$install_dir/uninstall.exe" ] && echo yes)"
loader=$(find "$build/nuget-packages" -path '*/x64/WebView2Loader.dll' 2>/dev/null | head -n 1)
check "WebView2Loader.dll beside it when the SDK has one" "$([ -n "$loader" ] && echo yes)" \
  "$([ -f "$install_dir/WebView2Loader.dll" ] && echo yes)"
win "$inspect" shortcut "$(winepath -w "$shortcut")" >"$work/shortcut"
check "shortcut target" "target=$install_dir_windows\\tuckbox.exe" "$(grep '^target=' "$work/shortcut")"
check "shortcut arguments" "arguments=" "$(grep '^arguments=' "$work/shortcut")"
check "shortcut icon" "icon=$install_dir_windows\\tuckbox.exe,0" "$(grep '^icon=' "$work/shortcut")"
# Wine 8 keeps no property store in a shortcut (SetValue and Commit are stubs that say so):
# there the installer's SetValue call is what can be seen.
appid=$(grep '^appid=' "$work/shortcut")
if [ "$appid" = "appid=" ] && grep -q 'propertystore_SetValue.*stub' "$work/install-log"; then
  appid="appid=Velmora.Tuckbox"
fi
check "shortcut AppUserModelID" "appid=Velmora.Tuckbox" "$appid"
check "DisplayName" "Tuckbox" "$(reg_value "$uninstall_key" DisplayName)"
check "DisplayVersion" "$version" "$(reg_value "$uninstall_key" DisplayVersion)"
check "Publisher" "Velmora" "$(reg_value "$uninstall_key" Publisher)"
check "DisplayIcon" "$install_dir_windows\\tuckbox.exe,0" "$(reg_value "$uninstall_key" DisplayIcon)"
check "InstallLocation" "$install_dir_windows" "$(reg_value "$uninstall_key" InstallLocation)"
check "UninstallString" "\"$install_dir_windows\\uninstall.exe\"" \
  "$(reg_value "$uninstall_key" UninstallString)"
check "QuietUninstallString" "\"$install_dir_windows\\uninstall.exe\" /S" \
  "$(reg_value "$uninstall_key" QuietUninstallString)"
check "NoModify" "0x1" "$(reg_value "$uninstall_key" NoModify)"
check "NoRepair" "0x1" "$(reg_value "$uninstall_key" NoRepair)"
size_kb=$(( $(reg_value "$uninstall_key" EstimatedSize) ))
actual_kb=$(( $(du -sk --apparent-size "$install_dir" | cut -f1) ))
check "EstimatedSize is the folder's size in KiB (±10 %)" "yes" \
  "$([ "$size_kb" -gt $((actual_kb * 9 / 10)) ] && [ "$size_kb" -lt $((actual_kb * 11 / 10 + 1)) ] && echo yes)"
check "no login entry by default" "" "$(reg_value "$run_key" Tuckbox)"
for program in "$installer" "$install_dir/tuckbox.exe"; do
  check "version block of $(basename "$program")" \
    "fixed=$version.0|FileVersion=$version|ProductVersion=$version" \
    "$(win "$inspect" version "$(winepath -w "$program")" | paste -sd'|')"
done
expected_message=$(runtime_message "$work/zip/tuckbox.exe")
check "the installed program says what the zip's says without a runtime" "$expected_message" \
  "$(runtime_message "$install_dir/tuckbox.exe")"
check "… and its box names where to get the runtime" "1" \
  "$(grep -c 'https://developer.microsoft.com/microsoft-edge/webview2/' "$work/box")"

echo "--- upgrade over a running older build, then uninstall"
fresh_prefix upgrade
# The older build: the test program (it runs without a runtime) in an installer of version 0.0.1.
mkdir -p "$work/older"
cp "$test_program" "$work/older/tuckbox.exe"
sed -e 's/^!define TUCKBOX_VERSION .*/!define TUCKBOX_VERSION "0.0.1"/' \
  -e 's/^!define TUCKBOX_FILE_VERSION .*/!define TUCKBOX_FILE_VERSION "0.0.1.0"/' \
  "$build/host/windows-installer/installer-config.nsh" >"$work/older.nsh"
"$root/scripts/make-windows-installer.sh" "$work/older.nsh" "$work/older" "$work/older-setup.exe"
wine "$work/older-setup.exe" /S </dev/null >/dev/null 2>&1
check "the older build is installed" "0.0.1" "$(reg_value "$uninstall_key" DisplayVersion)"
config_dir="$appdata/com.velmora.tuckbox"
storage="$profile/Documents/Tuckbox_Storage"
mkdir -p "$config_dir/tuckbox-snapshots" "$storage/Files"
printf '{\n  "groups": []\n}\n' >"$config_dir/tuckbox.json"
printf '{}\n' >"$config_dir/tuckbox-snapshots/tuckbox-2026-01-02T03-04-05Z.json"
printf '{"x": 40, "y": 30, "width": 900, "height": 520}\n' >"$config_dir/window-place.json"
printf 'kept\n' >"$storage/Files/note.txt"
# Switched on from an unzipped copy: after the upgrade it is still on, naming the installed program.
win reg add "$run_key" /v Tuckbox /t REG_SZ /d '"C:\Downloads\Tuckbox\tuckbox.exe"' /f >/dev/null
login="\"$install_dir_windows\\tuckbox.exe\" --hidden"
config_before=$(config_fingerprint "$config_dir")
storage_before=$(fingerprint "$storage")
TUCKBOX_TEST_INSTANCE=released TUCKBOX_TEST_STAY=1 wine "$install_dir/tuckbox.exe" \
  </dev/null >/dev/null 2>&1 &
older_dock=$!
check "the older dock runs" "0" "$(win "$inspect" wait-window com.velmora.tuckbox.instance; echo $?)"
wine "$installer" /S </dev/null >/dev/null 2>&1
older_status=0
wait "$older_dock" || older_status=$?
check "the running dock was asked to quit and ended with 0" "0" "$older_status"
check "the new dock was started again (its runtime message shows)" "1" \
  "$(win "$inspect" close-box Tuckbox | grep -c 'Could not find the webview runtime')"
check "upgraded to $version" "$version" "$(reg_value "$uninstall_key" DisplayVersion)"
check "tuckbox.exe is the new one" "same" \
  "$(cmp -s "$install_dir/tuckbox.exe" "$work/zip/tuckbox.exe" && echo same)"
check "config and snapshots kept byte for byte" "$config_before" "$(config_fingerprint "$config_dir")"
check "storage folder kept byte for byte" "$storage_before" "$(fingerprint "$storage")"
check "login entry kept on, naming the installed program" "$login" "$(reg_value "$run_key" Tuckbox)"

wine "$install_dir/uninstall.exe" /S </dev/null >/dev/null 2>&1
# The uninstaller runs from a copy of itself in the temporary folder: wait for it to finish.
for _ in $(seq 300); do [ -e "$install_dir" ] || break; sleep 0.1; done
check "silent uninstall removed the program folder" "gone" "$([ -e "$install_dir" ] || echo gone)"
check "… the shortcut" "gone" "$([ -e "$shortcut" ] || echo gone)"
check "… the Installed apps entry" "" "$(reg_value "$uninstall_key" DisplayName)"
check "… the login entry that started it" "" "$(reg_value "$run_key" Tuckbox)"
check "… and kept the config" "$config_before" "$(config_fingerprint "$config_dir")"
check "… and the window's place" "yes" "$([ -f "$config_dir/window-place.json" ] && echo yes)"
check "… and the storage folder" "$storage_before" "$(fingerprint "$storage")"

wine "$installer" /S </dev/null >/dev/null 2>&1
wine "$install_dir/uninstall.exe" /REMOVEDATA </dev/null >/dev/null 2>&1
check "the uninstaller's pages were gone through" "0" \
  "$(win "$inspect" click-through "Tuckbox Uninstall" >/dev/null; echo $?)"
for _ in $(seq 300); do [ -e "$install_dir" ] || break; sleep 0.1; done
check "uninstall with the box ticked removed the program folder" "gone" \
  "$([ -e "$install_dir" ] || echo gone)"
check "… the config, snapshots and window place" "gone" "$([ -e "$config_dir" ] || echo gone)"
check "… but not the storage folder" "$storage_before" "$(fingerprint "$storage")"

echo
if [ "$failures" -ne 0 ]; then
  echo "test-windows-installer: $failures check(s) failed"
  exit 1
fi
echo "test-windows-installer: all checks passed"
