#!/usr/bin/env bash
# The Debian package, round trip: builds it (scripts/package-linux.sh), checks its desktop entry,
# its AppStream metadata and the package itself (lintian, no errors), installs it with apt,
# starts the installed program in a private X server with a fresh HOME until its window and its
# config file appear, and removes the package again with every package the install brought in.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
for tool in dpkg-shlibdeps desktop-file-validate appstreamcli lintian xvfb-run xdotool xprop node; do
  command -v "$tool" >/dev/null ||
    { echo "test-package: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if dpkg-query -W -f='${Status}' tuckbox 2>/dev/null | grep -q 'install ok installed'; then
  echo "test-package: a tuckbox package is installed already; remove it first" >&2
  exit 1
fi

started=$(date +%s)
package="$("$root/scripts/package-linux.sh")"
work="$(mktemp -d)"
installed=()
remove_installed() {
  if [ "${#installed[@]}" -gt 0 ]; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q \
      -o DPkg::Lock::Timeout=300 "${installed[@]}" >/dev/null
    installed=()
  fi
}
trap 'remove_installed; rm -rf "$work"' EXIT
failed=0
check() {  # check NAME COMMAND...: runs a check, prints its outcome and keeps going
  local name="$1"; shift
  if "$@" >"$work/out" 2>&1; then
    echo "ok: $name"
  else
    echo "FAILED: $name"; sed 's/^/  /' "$work/out"; failed=$((failed + 1))
  fi
}

dpkg-deb -x "$package" "$work/tree"
check "desktop entry" desktop-file-validate "$work/tree/usr/share/applications/com.velmora.tuckbox.desktop"
check "AppStream metadata" appstreamcli validate --no-net --pedantic \
  "$work/tree/usr/share/metainfo/com.velmora.tuckbox.metainfo.xml"
check "lintian, no errors" lintian --fail-on error --allow-root "$package"
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$work/tree/usr/share/icons/hicolor/${size}x${size}/apps/com.velmora.tuckbox.png"
  check "icon ${size}x${size}" grep -qx "${size}x${size}" <(identify -format '%wx%h\n' "$icon")
done
check "no test build inside" bash -c "! dpkg-deb -c '$package' | grep -q tuckbox-test"

# Install: every package that is new afterwards is removed again at the end.
dpkg-query -W -f='${Package}\n' | sort >"$work/before"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  -o DPkg::Lock::Timeout=300 "$package" >"$work/apt.log" 2>&1 ||
  { echo "FAILED: apt-get install"; cat "$work/apt.log"; exit 1; }
mapfile -t installed < <(dpkg-query -W -f='${Package}\n' | sort | comm -13 "$work/before" -)
echo "installed: ${installed[*]}"

# The installed program as a new user starts it: a fresh HOME, no session bus.
mkdir -p "$work/home"
cat >"$work/first-start.sh" <<'INNER'
program="$(command -v tuckbox)" || { echo "tuckbox is not on PATH"; exit 1; }
[ "$program" = /usr/bin/tuckbox ] || { echo "tuckbox found at $program"; exit 1; }
config="$HOME/.config/com.velmora.tuckbox/tuckbox.json"
"$program" 2>"$HOME/stderr.log" &
pid=$!
window=""
for _ in $(seq 1 120); do  # a deadline, not a measurement: up to 60 s
  [ -n "$window" ] || window="$(xdotool search --name '^Tuckbox$' 2>/dev/null | head -1)"
  if [ -n "$window" ] && [ -s "$config" ]; then break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
wm_class="$([ -z "$window" ] || xprop -id "$window" WM_CLASS)"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
[ -n "$window" ] || { echo "no window titled Tuckbox"; cat "$HOME/stderr.log"; exit 1; }
# The desktop matches the window to its menu entry by this class.
entry_class="$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/com.velmora.tuckbox.desktop)"
grep -qF "\"$entry_class\"" <<<"$wm_class" ||
  { echo "window's $wm_class does not match StartupWMClass=$entry_class"; exit 1; }
[ -s "$config" ] || { echo "no config at $config"; cat "$HOME/stderr.log"; exit 1; }
node -e 'const c = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  if (!Array.isArray(c.groups) || c.groups.length === 0) throw new Error("no categories");' "$config"
INNER
check "installed program: window and config" env -i PATH=/usr/bin:/bin HOME="$work/home" \
  DBUS_SESSION_BUS_ADDRESS=disabled: WEBKIT_DISABLE_COMPOSITING_MODE=1 \
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash "$work/first-start.sh"

remove_installed
check "package removed" bash -c "! dpkg-query -W -f='\${Status}' tuckbox 2>/dev/null | grep -q 'ok installed'"
check "program gone" test ! -e /usr/bin/tuckbox
echo "test-package: $(( $(date +%s) - started )) s"
[ "$failed" -eq 0 ] && echo "test-package: all checks passed" || echo "test-package: $failed failed"
[ "$failed" -eq 0 ]
