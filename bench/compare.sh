#!/usr/bin/env bash
# Times two garnovik binaries against each other in alternating rounds, so
# that the machine's swings (tens of percent between runs here) fall on both
# alike:
#
#   bench/compare.sh OLD NEW [RECORDS] [ROUNDS]     (default 1000000, 7)
#
# Each round runs OLD, then NEW, once each (after a warm-up run), in the
# normal and the combined mode, on one generated home node. It prints, for
# each binary and mode, the medians of wall and user time with the
# interquartile ranges of the rounds, the largest peak resident memory, and
# NEW / OLD of each: a device stays only where removing it makes the median
# wall or user time worse by at least 3 % and by more than the rounds'
# interquartile range, or the memory larger by 3 %.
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

# The median, first and third quartile of numbers, one a line.
quartiles() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)], v[int((NR + 3) / 4)], v[int((3 * NR + 1) / 4)] }'
}
declare -A times
declare -A users
declare -A memory
for ((r = 1; r <= rounds; r++)); do
  for mode in normal combined; do
    args=()
    [ "$mode" = combined ] && args=(all)
    for which in old new; do
      binary=$old
      [ "$which" = new ] && binary=$new
      read -r t kb u < <("$bin/bench_run" 1 "$work" "$binary" "${args[@]}")
      times[$which-$mode]+="$t "
      users[$which-$mode]+="$u "
      if [ "${memory[$which-$mode]:-0}" -lt "$kb" ]; then memory[$which-$mode]=$kb; fi
    done
  done
done
echo "$records records, $rounds alternating rounds, medians (IQR), wall and user seconds:"
# "MEDIAN IQR" of one series.
summary() {
  tr ' ' '\n' <<<"$1" | grep . | quartiles | awk '{ printf "%.4f %.4f\n", $1, $3 - $2 }'
}
for mode in normal combined; do
  read -r o oi < <(summary "${times[old-$mode]}")
  read -r n ni < <(summary "${times[new-$mode]}")
  read -r ou oui < <(summary "${users[old-$mode]}")
  read -r nu nui < <(summary "${users[new-$mode]}")
  awk -v m="$mode" -v o="$o" -v oi="$oi" -v n="$n" -v ni="$ni" -v ou="$ou" -v oui="$oui" \
    -v nu="$nu" -v nui="$nui" -v om="${memory[old-$mode]}" -v nm="${memory[new-$mode]}" \
    'BEGIN {
       printf "%-9s old %.4f (%.4f) user %.4f (%.4f) %d KiB | new %.4f (%.4f) user %.4f (%.4f) %d KiB\n",
         m, o, oi, ou, oui, om, n, ni, nu, nui, nm
       printf "%-9s new/old: wall %.3f, user %.3f, memory %.3f\n", "", n / o, (ou > 0 ? nu / ou : 0), nm / om
     }'
done
