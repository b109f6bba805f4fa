#!/usr/bin/env bash
# The benchmark: garnovik against a single-threaded sort of its listing lines.
#
#   bench/run.sh [RECORDS]        (default 1000000)
#
# Builds a release tree in build-bench/, generates a home node of RECORDS
# records and one of a quarter of that, and takes the median of five runs,
# after a warm-up, of:
#   the reference: LC_ALL=C sort -s --parallel=1 of the reference lines into a
#     file, then sync of that file;
#   garnovik, normal mode short layout, normal mode long layout, combined mode
#     short layout, on the large node; normal short on the small node.
# It prints each garnovik median as a ratio to the reference, the ratio of the
# large to the small normal run, and the peak resident memory per record of
# the combined run.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
small=$((records / 4))
runs=5

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DGARNOVIK_TESTS=OFF >/dev/null
cmake --build build-bench --target garnovik make_bench_node bench_run -j"$(nproc)" >/dev/null
bin=$PWD/build-bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_node() {  # RECORDS DIR
  mkdir -p "$2"
  "$bin/make_bench_node" "$1" "$2"
  # The long layout: the same host files, another configuration.
  mkdir -p "$2/long"
  for f in filearea.dat makewild.dat ALLFILES.DAT; do ln -s "../$f" "$2/long/$f"; done
  sed '3s/:Y$/:N/' "$2/garnovik.cfg" > "$2/long/garnovik.cfg"
}
make_node "$records" "$work/large"
make_node "$small" "$work/small"

measure() {  # DIR COMMAND... -> "seconds peak_kib"
  "$bin/bench_run" "$runs" "$@"
}
read -r ref _ < <(measure "$work/large" sh -c \
  'LC_ALL=C sort -s --parallel=1 reference.txt -o sorted.txt && sync sorted.txt')
read -r short _ < <(measure "$work/large" "$bin/garnovik")
read -r long _ < <(measure "$work/large/long" "$bin/garnovik")
read -r combined peak < <(measure "$work/large" "$bin/garnovik" all)
read -r smallShort _ < <(measure "$work/small" "$bin/garnovik")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "machine: $(nproc) cores; $records records (small node: $small)"
echo "reference sort + sync: ${ref} s"
echo "normal short:   ${short} s   $(ratio "$short" "$ref") x reference (target 0.50)"
echo "normal long:    ${long} s   $(ratio "$long" "$ref") x reference (target 0.70)"
echo "combined short: ${combined} s   $(ratio "$combined" "$ref") x reference (target 0.60)"
echo "scaling:        time($records) / time($small) = $(ratio "$short" "$smallShort") (target 5.0)"
echo "memory:         $(awk -v k="$peak" -v n="$records" 'BEGIN { printf "%.0f", k * 1024 / n }') bytes per record at peak, combined (target 150)"
