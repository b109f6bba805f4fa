#!/usr/bin/env bash
# Times two garnovik binaries against each other in alternating rounds, so
# that the machine's swings (tens of percent between runs here) fall on both
# alike:
#
#   bench/compare.sh OLD NEW [RECORDS] [ROUNDS]     (default 1000000, 7)
#
# Each round runs OLD, then NEW, once each (after a warm-up run), in the
# normal and the combined mode, on one generated home node. It prints the
# medians and NEW / OLD.
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
records=${3:-1000000}
rounds=${4:-7}
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DGARNOVIK_TESTS=OFF >/dev/null
cmake --build build-bench --target make_bench_node bench_run -j"$(nproc)" >/dev/null
bin=$PWD/build-bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_bench_node" "$records" "$work"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A times
for ((r = 1; r <= rounds; r++)); do
  for mode in normal combined; do
    args=()
    [ "$mode" = combined ] && args=(all)
    for which in old new; do
      binary=$old
      [ "$which" = new ] && binary=$new
      read -r t _ < <("$bin/bench_run" 1 "$work" "$binary" "${args[@]}")
      times[$which-$mode]+="$t "
    done
  done
done
echo "$records records, $rounds alternating rounds, medians:"
for mode in normal combined; do
  o=$(tr ' ' '\n' <<<"${times[old-$mode]}" | grep . | median)
  n=$(tr ' ' '\n' <<<"${times[new-$mode]}" | grep . | median)
  awk -v m="$mode" -v o="$o" -v n="$n" 'BEGIN { printf "%-9s old %.4f s   new %.4f s   new/old %.3f\n", m, o, n, n / o }'
done
