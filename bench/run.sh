#!/usr/bin/env bash
# The benchmark: garnovik against two references measured in the same rounds.
#
#   bench/run.sh [RECORDS] [ROUNDS] [PREVIOUS]
#       RECORDS   the main node's size (default 1000000; also a quarter, four
#                 and eight times that are made, for the scaling)
#       ROUNDS    timed rounds after one warm-up round (default 5)
#       PREVIOUS  the revision whose binary is timed beside (default HEAD~1)
#   BENCH_WARM_MIB  memory made and freed before each command, outside its
#                 time (default 1024, more than any command here takes; 0 for
#                 none): every command then finds memory as it does right
#                 after another run, whatever the commands before it freed
#
# The references:
#   sort:  LC_ALL=C sort -s --parallel=1 of the node's short-layout lines into
#          a file, then sync of that file;
#   floor: tools/bench_floor: the catalogue read in 128 KiB blocks and a file
#          of the listing's size written in 1 MiB writes with early writeback,
#          synced, renamed over the old one, the directory synced: the disk's
#          own share of a run, through page-aligned buffers.
# Every round runs each command once, after a sync and after memory is made
# and freed (see BENCH_WARM_MIB), each round in another shuffled order, so
# the machine's swings fall on all of them alike; the medians of the rounds
# are reported, each garnovik figure as a ratio to both references, with the
# previous binary's beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
rounds=${2:-5}
previous=${3:-HEAD~1}
warm=${BENCH_WARM_MIB:-1024}
small=$((records / 4))
large=$((records * 4))
huge=$((records * 8))

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DGARNOVIK_TESTS=OFF >/dev/null
cmake --build build-bench --target garnovik make_bench_node bench_run bench_floor -j"$(nproc)" >/dev/null
bin=$PWD/build-bench
work=$(mktemp -d)
trap 'git worktree remove --force "$work/previous-tree" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

# The previous revision's binary, built the same way.
git worktree add --detach "$work/previous-tree" "$previous" >/dev/null 2>&1
cmake -S "$work/previous-tree" -B "$work/previous-build" -DCMAKE_BUILD_TYPE=Release \
  -DGARNOVIK_TESTS=OFF >/dev/null
cmake --build "$work/previous-build" --target garnovik -j"$(nproc)" >/dev/null
old=$work/previous-build/garnovik

make_node() {  # RECORDS DIR
  mkdir -p "$2"
  "$bin/make_bench_node" "$1" "$2"
  # The long layout: the same host files, another configuration.
  mkdir -p "$2/long"
  for f in filearea.dat makewild.dat ALLFILES.DAT; do ln -s "../$f" "$2/long/$f"; done
  sed '3s/:Y$/:N/' "$2/garnovik.cfg" > "$2/long/garnovik.cfg"
  # One listing first, so that every timed run replaces one, and the floor
  # knows its size.
  (cd "$2" && "$bin/garnovik" >/dev/null)
}
make_node "$records" "$work/main"
make_node "$small" "$work/small"
make_node "$large" "$work/large"
make_node "$huge" "$work/huge"
bytes() { stat -c %s "$1/LISTING.TXT"; }

# name|dir|command...
cases=(
  "sort|$work/main|sh -c 'LC_ALL=C sort -s --parallel=1 reference.txt -o sorted.txt && sync sorted.txt'"
  "floor|$work/main|$bin/bench_floor ALLFILES.DAT $(bytes "$work/main") FLOOR.TXT"
  "short|$work/main|$bin/garnovik"
  "long|$work/main/long|$bin/garnovik"
  "combined|$work/main|$bin/garnovik all"
  "old-short|$work/main|$old"
  "old-long|$work/main/long|$old"
  "old-combined|$work/main|$old all"
  "small-short|$work/small|$bin/garnovik"
  "large-sort|$work/large|sh -c 'LC_ALL=C sort -s --parallel=1 reference.txt -o sorted.txt && sync sorted.txt'"
  "large-floor|$work/large|$bin/bench_floor ALLFILES.DAT $(bytes "$work/large") FLOOR.TXT"
  "large-short|$work/large|$bin/garnovik"
  "large-combined|$work/large|$bin/garnovik all"
  "huge-short|$work/huge|$bin/garnovik"
)
declare -A times users peaks
count=${#cases[@]}
RANDOM=1989  # the same orders in every benchmark run
for ((round = 0; round <= rounds; round++)); do  # round 0 warms up
  # Each round runs the cases in another order, shuffled: a run meets the
  # disk and the processor's caches as the one before left them, and with a
  # fixed order, or one only rotated, the same case would always come after
  # the same one. The memory each finds is made alike before each (-w).
  order=()
  for ((k = 0; k < count; k++)); do order+=("$k"); done
  for ((k = count - 1; k > 0; k--)); do
    j=$((RANDOM % (k + 1)))
    t=${order[k]}
    order[k]=${order[j]}
    order[j]=$t
  done
  for ((k = 0; k < count; k++)); do
    c=${cases[${order[k]}]}
    IFS='|' read -r name dir command <<<"$c"
    # What the last command left to write back is not the next one's cost.
    sync
    read -r t peak user < <(eval "\"$bin/bench_run\" -n -w \"$warm\" 1 \"$dir\" $command")
    if [ "$round" -gt 0 ]; then
      times[$name]+="$t "
      users[$name]+="$user "
      peaks[$name]=$peak
    fi
  done
done

median() { tr ' ' '\n' <<<"${1}" | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
wall() { median "${times[$1]}"; }
user() { median "${users[$1]}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
sort_ref=$(wall sort)
floor_ref=$(wall floor)
echo "machine: $(nproc) cores; $records records ($small, $large and $huge for the scaling);" \
  "$rounds rounds; $warm MiB made and freed before each command"
echo "references: sort $sort_ref s, floor $floor_ref s (page-aligned buffers);" \
  "previous binary: $(git rev-parse --short "$previous")"
printf "%-15s %9s %9s %9s %9s   %s\n" run seconds "x sort" "x floor" user "previous: seconds, user"
for run in short long combined; do
  printf "%-15s %9s %9s %9s %9s   %s s, %s s\n" "$run" "$(wall "$run")" \
    "$(ratio "$(wall "$run")" "$sort_ref")" "$(ratio "$(wall "$run")" "$floor_ref")" "$(user "$run")" \
    "$(wall "old-$run")" "$(user "old-$run")"
done
lt=$(wall large-short)
printf "%-15s %9s %9s %9s %9s\n" "short, $large" "$lt" "$(ratio "$lt" "$(wall large-sort)")" \
  "$(ratio "$lt" "$(wall large-floor)")" "$(user large-short)"
echo "targets: x floor at most 1.55 short, 1.60 long, 1.75 combined; x sort at most 0.25;" \
  "user time no more than the previous binary's when it is f35a1d7"
per_record_time() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.1f", t * 1e9 / n }'; }
echo "scaling, ns a record: $(per_record_time "$(wall small-short)" "$small") at $small," \
  "$(per_record_time "$(wall short)" "$records") at $records," \
  "$(per_record_time "$lt" "$large") at $large, $(per_record_time "$(wall huge-short)" "$huge") at $huge" \
  "(target: at $huge within 10 % of $records)"
per_record() { awk -v k="$1" -v n="$2" 'BEGIN { printf "%.0f", k * 1024 / n }'; }
echo "memory, combined: $(per_record "${peaks[combined]}" "$records") bytes per record at $records," \
  "$(per_record "${peaks[large-combined]}" "$large") at $large (target 70 at $records)"
if [ -n "${BENCH_VERBOSE:-}" ]; then
  for c in "${cases[@]}"; do echo "${c%%|*}: ${times[${c%%|*}]} user ${users[${c%%|*}]}"; done
fi
