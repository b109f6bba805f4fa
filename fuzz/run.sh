#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) and runs each for a
# bounded time on a corpus seeded from the sample home node.
#
#   fuzz/run.sh [SECONDS]     (default 30 a target)
#
# The targets change into a directory of their own, so every path given to
# libFuzzer is absolute.
#
# Fails on any crash, leak, undefined behaviour or hang (an input that takes
# more than 10 seconds). Findings are left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DGARNOVIK_FUZZ=ON -DGARNOVIK_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target config_fuzz host_files_fuzz catalogue_fuzz -j"$(nproc)" >/dev/null

sample=examples/homenode
corpus=$PWD/build-fuzz/corpus
findings=$PWD/build-fuzz/findings
mkdir -p "$corpus"/{config,host_files,catalogue} "$findings"
cp "$sample/garnovik.cfg" "$corpus/config/sample.cfg"
cp "$sample/filearea.dat" "$corpus/host_files/filearea.dat"
cp "$sample/makewild.dat" "$corpus/host_files/makewild.dat"
for mode in 00 13 46 7f; do
  { printf "\\x$mode"; cat "$sample/FILES/ALLFILES.DAT"; } > "$corpus/catalogue/sample-$mode"
done
# Regression inputs committed beside the targets.
for t in config host_files catalogue; do
  if [ -d "fuzz/regressions/$t" ]; then cp fuzz/regressions/$t/* "$corpus/$t/"; fi
done

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in config host_files catalogue; do
  echo "== fuzzing $t for $seconds s"
  build-fuzz/${t}_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$findings/$t-" -print_final_stats=1 "$corpus/$t" 2>&1 | tail -n 12
done
