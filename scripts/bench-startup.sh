#!/usr/bin/env bash
# Start-up benchmark of the Linux program under Xvfb: time from exec to the document's first
# render, and memory (PSS summed over the program and its WebKit processes) once it has
# settled. Prints the median of several runs for each web view acceleration policy.
#
# Usage: scripts/bench-startup.sh [RUNS]      (build first; TUCKBOX_BUILD_DIR picks the build,
#        TUCKBOX_BENCH_POLICIES="never" limits the policies compared)
# Runs tuckbox-test, the program's test build (same sources; it can answer script lines).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TUCKBOX_BUILD_DIR:-$root/build}"
program="$build/host/gtk/tuckbox-test"
runs="${1:-5}"
[ -x "$program" ] || { echo "bench-startup: $program not built (cmake --build $build --target tuckbox-test)" >&2; exit 1; }

if [ -z "${TUCKBOX_BENCH_INSIDE_X:-}" ]; then
  exec env TUCKBOX_BENCH_INSIDE_X=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

pss_kb() {  # PSS of one process in kB, 0 when it is gone
  awk '/^Pss:/ {print $2; found=1} END {if (!found) print 0}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0
}

uss_kb() {  # its private memory (USS) in kB: unlike PSS, independent of who else maps the libraries
  awk '/^Private_(Clean|Dirty):/ {sum += $2} END {print sum + 0}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0
}

median() { sort -n | awk '{v[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# One run: prints "STARTUP_MS MAIN_KB WEB_KB NETWORK_KB PAGE_START_MS USS_KB".
run_once() {
  local policy="$1" home
  home="$(mktemp -d)"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  local start_ns
  start_ns="$(date +%s%N)"
  coproc APP { exec env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
      XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" DBUS_SESSION_BUS_ADDRESS=disabled: \
      TUCKBOX_TEST_SCRIPTS=1 TUCKBOX_TEST_ACCELERATION="$policy" "$program" 2>/dev/null; }
  local pid="$APP_PID" line
  echo "for (let i = 0; i < 600 && document.documentElement.dataset.tuckboxReady !== '1'; i++) await new Promise(r => setTimeout(r, 10)); return [performance.timeOrigin, window.__tuckboxFirstRenderAt]" >&"${APP[1]}"
  read -r line <&"${APP[0]}"
  local times="${line#RESULT }"  # [navigation start (epoch ms), first render (ms after it)]
  times="${times#[}"
  times="${times%]}"
  sleep 3  # let the processes settle before measuring memory
  local main_kb=0 web_kb=0 net_kb=0 child name
  main_kb="$(pss_kb "$pid")"
  local uss_total
  uss_total="$(uss_kb "$pid")"
  for child in $(pgrep -P "$pid" || true); do
    name="$(cat "/proc/$child/comm" 2>/dev/null || true)"
    case "$name" in
      WebKitWebProces*) web_kb=$((web_kb + $(pss_kb "$child"))) ;;
      WebKitNetworkPr*) net_kb=$((net_kb + $(pss_kb "$child"))) ;;
      *) continue ;;
    esac
    uss_total=$((uss_total + $(uss_kb "$child")))
  done
  exec {APP[1]}>&-
  wait "$pid" 2>/dev/null || true
  sleep 0.5  # the web processes end after the program
  rm -rf "$home" 2>/dev/null || true
  awk -v t="$times" -v s="$start_ns" -v m="$main_kb" -v w="$web_kb" -v n="$net_kb" -v u="$uss_total" \
    'BEGIN {split(t, p, ","); nav = p[1] - s / 1e6; printf "%d %d %d %d %d %d\n", nav + p[2], m, w, n, nav, u}'
}

mb() { awk -v kb="$1" 'BEGIN {printf "%.0f", kb / 1024}'; }

echo "Tuckbox start-up under Xvfb, median of $runs runs (first run of each policy discarded as warm-up)"
printf '%-10s %13s %13s %9s %9s %9s %10s %10s\n' policy "first render" "(page start)" "main PSS" "web PSS" "net PSS" "total PSS" "total USS"
for policy in ${TUCKBOX_BENCH_POLICIES:-never on-demand always}; do
  run_once "$policy" >/dev/null
  results="$(for _ in $(seq "$runs"); do run_once "$policy"; done)"
  startup="$(cut -d' ' -f1 <<<"$results" | median)"
  main="$(cut -d' ' -f2 <<<"$results" | median)"
  web="$(cut -d' ' -f3 <<<"$results" | median)"
  net="$(cut -d' ' -f4 <<<"$results" | median)"
  total="$(awk '{print $2 + $3 + $4}' <<<"$results" | median)"
  page="$(cut -d' ' -f5 <<<"$results" | median)"
  uss="$(cut -d' ' -f6 <<<"$results" | median)"
  printf '%-10s %10s ms %10s ms %6s MB %6s MB %6s MB %7s MB %7s MB\n' "$policy" "$startup" "$page" \
    "$(mb "$main")" "$(mb "$web")" "$(mb "$net")" "$(mb "$total")" "$(mb "$uss")"
done
echo "(page start: exec to the document's navigation start, within the first render time;"
echo " PSS shares library pages among every process mapping them, other WebKit programs included)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "goals: first render <= 700 ms, total PSS <= 200 MB; the program's default policy is 'never'"
