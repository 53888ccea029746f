#!/usr/bin/env bash
# Start-up benchmark of the Linux program against the engine's floor, under one Xvfb.
# The floor is a bare GTK window with one WebKitGTK view loading a tiny page from memory
# (tests/e2e/bench/startup-floor.c, built here): the least any WebKitGTK program can do. The two
# run interleaved, run by run, each with fresh HOME/XDG folders. For each it prints the median
# time from exec to the floor's first script / the dock's first render, and the memory (PSS summed
# over the program and its web processes, 2 s after that point), then the dock's two ratios.
#
# Usage: scripts/bench-startup.sh [RUNS]      (default 9; build first; TUCKBOX_BUILD_DIR picks
#        the build). Runs tuckbox-test, the program's test build (same sources; it can answer
#        script lines, which is how the first render time is read).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$linux_build"
program="$build/host/gtk/tuckbox-test"
floor="$build/bench/startup-floor"
floor_code="$root/tests/e2e/bench/startup-floor.c"
runs="${1:-9}"
[ -x "$program" ] || { echo "bench-startup: $program not built (cmake --build $build --target tuckbox-test)" >&2; exit 1; }

if [ -z "${TUCKBOX_BENCH_INSIDE_X:-}" ]; then
  if [ ! "$floor" -nt "$floor_code" ]; then
    mkdir -p "$(dirname "$floor")"
    # shellcheck disable=SC2046
    cc -O2 -o "$floor" "$floor_code" $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)
  fi
  exec env TUCKBOX_BENCH_INSIDE_X=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

pss_kb() {  # PSS of one process in kB, 0 when it is gone
  awk '/^Pss:/ {print $2; found=1} END {if (!found) print 0}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0
}

dirty_kb() {  # the memory it wrote itself (heap, scripts, page, buffers) in kB: unlike PSS and
  # USS, it does not depend on which other programs map the same libraries
  awk '/^Private_Dirty:/ {sum += $2} END {print sum + 0}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0
}

tree_kb() {  # "PSS DIRTY" of the process and its children (the web and network processes)
  local pss dirty child
  pss="$(pss_kb "$1")"
  dirty="$(dirty_kb "$1")"
  for child in $(pgrep -P "$1" || true); do
    pss=$((pss + $(pss_kb "$child")))
    dirty=$((dirty + $(dirty_kb "$child")))
  done
  echo "$pss $dirty"
}

median() { sort -n | awk '{v[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

fresh_home() {
  local home
  home="$(mktemp -d)"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  echo "$home"
}

# The dock's test build answers this script line once its first render is done: its page's
# origin time (ms since 1970), then the phases up to that render (ms after that origin).
DOCK_PROBE="for (let i = 0; i < 600 && document.documentElement.dataset.tuckboxReady !== '1'; i++) await new Promise(r => setTimeout(r, 10)); const at = (n) => performance.getEntriesByName(n)[0]?.startTime ?? -1; const nav = performance.getEntriesByType('navigation')[0]; return [performance.timeOrigin, window.__tuckboxFirstRenderAt, nav ? nav.responseEnd : -1, at('tuckbox-script-start'), at('tuckbox-config-loaded'), at('tuckbox-render-start')].join(' ')"

# One run of `floor` or `dock`: prints "MS_FROM_EXEC PSS_KB PRIVATE_DIRTY_KB", the dock's then
# its phases.
run_one() {
  local kind="$1" home start_ns line pid kb
  local command=("$floor")
  if [ "$kind" = dock ]; then command=(env TUCKBOX_TEST_SCRIPTS=1 "$program"); fi
  home="$(fresh_home)"
  start_ns="$(date +%s%N)"
  coproc RUN { exec env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
      XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" DBUS_SESSION_BUS_ADDRESS=disabled: \
      "${command[@]}" 2>/dev/null; }
  pid="$RUN_PID"
  if [ "$kind" = dock ]; then echo "$DOCK_PROBE" >&"${RUN[1]}"; fi
  read -r line <&"${RUN[0]}"
  sleep 2
  kb="$(tree_kb "$pid")"
  exec {RUN[1]}>&-
  wait "$pid" 2>/dev/null || true
  sleep 0.5  # the web processes end after the program
  rm -rf "$home" 2>/dev/null || true
  if [ "$kind" = floor ]; then
    awk -v t="${line#FIRST_SCRIPT }" -v s="$start_ns" -v kb="$kb" 'BEGIN {printf "%d %s\n", t - s / 1e6, kb}'
    return
  fi
  # The answer is a JSON string: the page's origin time (ms since 1970), then its phases (ms
  # after that origin); each becomes ms after exec.
  local phases="${line#RESULT }"
  phases="${phases//\"/}"
  awk -v p="$phases" -v s="$start_ns" -v kb="$kb" 'BEGIN {
    n = split(p, v, " "); origin = v[1] - s / 1e6
    printf "%d %s %d", origin + v[2], kb, origin
    for (i = 3; i <= n; i++) printf " %d", (v[i] < 0 ? -1 : origin + v[i])
    printf "\n" }'
}

mb() { awk -v kb="$1" 'BEGIN {printf "%.0f", kb / 1024}'; }

echo "Tuckbox start-up against the engine's floor under Xvfb: $runs interleaved runs each (one warm-up pair discarded)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
run_one floor >/dev/null
run_one dock >/dev/null
floor_results=""
dock_results=""
for i in $(seq "$runs"); do
  floor_results+="$(run_one floor)"$'\n'
  dock_results+="$(run_one dock)"$'\n'
  echo "  run $i: floor $(tail -n 1 <<<"${floor_results%$'\n'}")  dock $(tail -n 1 <<<"${dock_results%$'\n'}")  (ms kB)"
done
col() { awk -v c="$2" 'NF {print $c}' <<<"$1" | median; }
floor_ms="$(col "$floor_results" 1)"; floor_pss="$(col "$floor_results" 2)"; floor_dirty="$(col "$floor_results" 3)"
dock_ms="$(col "$dock_results" 1)"; dock_pss="$(col "$dock_results" 2)"; dock_dirty="$(col "$dock_results" 3)"
printf '%-36s %8s ms %6s MB PSS %6s MB dirty\n' "floor (bare web view, first script)" "$floor_ms" \
  "$(mb "$floor_pss")" "$(mb "$floor_dirty")"
printf '%-36s %8s ms %6s MB PSS %6s MB dirty\n' "dock (first render)" "$dock_ms" "$(mb "$dock_pss")" \
  "$(mb "$dock_dirty")"
echo "the dock's phases, ms after exec (medians): navigation start $(col "$dock_results" 4)," \
  "document received $(col "$dock_results" 5), script start $(col "$dock_results" 6)," \
  "config loaded $(col "$dock_results" 7), render start $(col "$dock_results" 8)," \
  "first render $dock_ms"
awk -v fm="$floor_ms" -v dm="$dock_ms" -v fp="$floor_pss" -v dp="$dock_pss" -v fu="$floor_dirty" -v du="$dock_dirty" \
  'BEGIN {printf "ratios: start-up %.2fx the floor (goal <= 1.00), memory %.2fx PSS (goal <= 1.05), %.2fx private dirty\n", dm / fm, dp / fp, du / fu}'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(memory 2 s after the first script / first render, summed over the program and its children;"
echo " PSS shares library pages with every process that maps them, other WebKit programs included:"
echo " measure on a machine running no other WebKit program; the private dirty part is stable anyway)"
