#!/usr/bin/env bash
# Installs every Debian package the build and the tests need: the union of the lists in
# scripts/packages/*.txt. Safe to run again; asks apt for its lists once.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# A line is "package" or "package command": the latter only when the command is missing.
mapfile -t wanted < <(grep -hv '^\s*#' "$here"/packages/*.txt |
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
