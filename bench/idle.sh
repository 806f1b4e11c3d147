#!/usr/bin/env bash
# The console at rest, watched from outside: the sample mixer compiled at start with its meters
# moving on the stand-in, then over SECONDS its CPU share of one core, its file opens and its
# requests to the wineserver a second and its resident size, beside the same figures of the
# trivial window program run the same way, and of the same with a timer at the poll's 100 ms.
# Run inside a Wine session (scripts/bench.sh starts one). Not a test: it prints, it does not judge.
#   bench/idle.sh WINDOWS-BUILD-DIR [SECONDS, default 30]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-30}
settle=${QV_IDLE_SETTLE:-15}  # the start and the compile of the view, before the watch
run="$build/scratch/idle-run"
rm -rf "$run"
QV_RUN_FOLDER_ONLY=1 QV_RUN_DIR="$run" QV_RUN_BIN="$build/bin" bash "$root/scripts/run.sh"
cp "$build/bin/bench_trivialwin.exe" "$run/"
tick=$(getconf CLK_TCK)
# Wine with the address layout fixed, as scripts/wine-run starts it, where the kernel allows.
fixed_layout=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed_layout=(setarch "$(uname -m)" -R)
fi

# The processes a watch started carry its mark in their environment, which Wine hands on to the
# programs they start: the stand-in the console starts is found by it, whatever else runs.
marked_pids() {
  local p
  for p in $(pgrep -x "${1:0:15}" || true); do
    if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "QV_IDLE_WATCH=$2"; then
      echo "$p"
    fi
  done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

# Requests to the wineserver in a trace of writes: each is one 64-byte header written to the
# request pipe, alone or leading a writev of its data.
count_requests() {
  awk '/ write\([0-9]+, .*, 64\) += 64$/ || / writev\([0-9]+, \[\{iov_base=.*iov_len=64\}/ {n++} END {print n + 0}' "$1"
}

# program: prints "cpu-percent opens-per-second rss-kb anon-kb requests-per-second"
watch_program() {
  local exe=$1 pid i mark="$$-$RANDOM-$1"
  shift
  # The program is the process started here: the loader becomes it under the same id.
  (cd "$run" && QV_IDLE_WATCH="$mark" exec "${fixed_layout[@]}" wine "$exe" "$@" >/dev/null 2>&1 </dev/null) &
  pid=$!
  for i in $(seq 200); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "${exe:0:15}" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "${exe:0:15}" ] || { echo "idle: $exe did not start" >&2; exit 1; }
  sleep "$settle"
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  local rss anon
  rss=$(kb "$pid" VmRSS)
  anon=$(kb "$pid" RssAnon)
  # Opens are counted apart: the tracer slows what it watches.
  local trace="$build/scratch/idle-opens.txt"
  timeout -s INT "$seconds" strace -f -qq -c -e trace=open,openat -p "$pid" -o "$trace" 2>/dev/null || true
  local opens
  opens=$(awk '$NF == "open" || $NF == "openat" {n += $4} END {print n + 0}' "$trace")
  local writes="$build/scratch/idle-writes.txt"
  timeout -s INT "$seconds" strace -f -qq -s 0 -e trace=write,writev -p "$pid" -o "$writes" 2>/dev/null || true
  local requests
  requests=$(count_requests "$writes")
  awk -v t="$((after - before))" -v hz="$tick" -v s="$seconds" -v o="$opens" -v r="$rss" -v a="$anon" \
    -v q="$requests" 'BEGIN {printf "%.2f %.1f %d %d %.1f\n", 100 * t / hz / s, o / s, r, a, q / s}'
  # Only what this watch started: the program and the stand-in the console started.
  local server
  server=$(marked_pids qvdpu.exe "$mark")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -z "$server" ] || kill $server 2>/dev/null || true
  sleep 2
}

read -r cpu opens rss anon requests < <(watch_program orvel.exe)
read -r fcpu fopens frss fanon frequests < <(watch_program bench_trivialwin.exe)
read -r tcpu topens trss tanon trequests < <(watch_program bench_trivialwin.exe -timer)
printf 'idle over %d s, console (compiled mixer, meters moving) | trivial window program:\n' "$seconds"
printf '  CPU            %6.2f %% of a core | %6.2f %%, %.2f %% with a 100 ms timer   (goal: at most 0.43 %%, 1.2 times the poll's floor of 0.36 %%)\n' \
  "$cpu" "$fcpu" "$tcpu"
printf '  file opens     %6.1f a second    | %6.1f      (goal: none while idle)\n' "$opens" "$fopens"
printf '  server calls   %6.1f a second    | %6.1f, %.1f with the timer   (requests to the wineserver)\n' \
  "$requests" "$frequests" "$trequests"
printf '  resident       %6.1f MB (%.1f MB anonymous) | %.1f MB (%.1f MB)   (goal: at most 30 MB)\n' \
  "$(awk -v k="$rss" 'BEGIN {print k / 1024}')" "$(awk -v k="$anon" 'BEGIN {print k / 1024}')" \
  "$(awk -v k="$frss" 'BEGIN {print k / 1024}')" "$(awk -v k="$fanon" 'BEGIN {print k / 1024}')"
