#!/usr/bin/env bash
# The console during a compile's busy time: bench_compilewait's CPU figures, then the same run
# traced for its requests to the wineserver in each phase (the compile, the status box alone for
# as long, the compile without busy time, whose difference from the first is the wait), counted on the thread that marks the phases. Run inside a Wine session
# (scripts/bench.sh starts one). Not a test: it prints, it does not judge.
#   bench/compile.sh WINDOWS-BUILD-DIR [ROUNDS, default 5]
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-5}
cd "$build/bin"
wine bench_compilewait.exe "$rounds" | grep -v '^qvmark '
trace="$build/scratch/compile-writes.txt"
mkdir -p "$build/scratch"
strace -f -qq -s 24 -e trace=write,writev -o "$trace" wine bench_compilewait.exe "$rounds" >/dev/null
# Each request is one 64-byte header written to the server's pipe, alone or leading a writev.
awk -v rounds="$rounds" '
  / write\([0-9]+, "qvmark begin / { split($0, w, " "); phase = w[5]; sub(/\\n.*/, "", phase); tid = $1; next }
  / write\([0-9]+, "qvmark end / { phase = ""; next }
  phase != "" && $1 == tid && (/ write\([0-9]+, .*, 64\) += 64$/ || / writev\([0-9]+, \[\{iov_base=.*iov_len=64\}/) {
    n[phase]++
  }
  END {
    printf "requests to the wineserver, mean a round: the compile %.0f | box alone %.0f | without the busy time %.0f; the wait %.0f (goal: at most a fifth of the wait that asked without a pause)\n",
      n["compile"] / rounds, n["box"] / rounds, n["nowait"] / rounds, (n["compile"] - n["nowait"]) / rounds
  }' "$trace"
