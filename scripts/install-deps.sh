#!/usr/bin/env bash
# Installs Debian packages from the lists in scripts/packages/*.txt. Safe to run again; asks apt
# for its lists once.
# Usage: scripts/install-deps.sh [LIST...]   e.g. `program` (building and running the program
# only); without a list, the union of all of them (the build and every test).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=()
for name in "$@"; do
  [ -f "$here/packages/$name.txt" ] ||
    { echo "install-deps: no list $name (scripts/packages/$name.txt)" >&2; exit 1; }
  lists+=("$here/packages/$name.txt")
done
if [ "${#lists[@]}" -eq 0 ]; then lists=("$here"/packages/*.txt); fi
# A line is "package" or "package command": the latter only when the command is missing.
mapfile -t wanted < <(grep -hv '^\s*#' "${lists[@]}" |
  while read -r pkg cmd _; do
    [ -n "$pkg" ] || continue
    if [ -n "${cmd:-}" ] && command -v "$cmd" >/dev/null 2>&1; then continue; fi
    echo "$pkg"
  done | sort -u)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# The Windows build compiles Brotli from Debian's sources (apt-get source), which needs a deb-src
# entry; Debian's images ship only binary entries.
lists_stale=0
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "install-deps: adding Debian's source entries (bookworm) for apt-get source"
  "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/tuckbox-debian-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  lists_stale=1
fi
if [ "$lists_stale" -eq 1 ]; then "${sudo_cmd[@]}" apt-get update; fi

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all ${#wanted[@]} packages present"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
