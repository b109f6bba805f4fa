#!/usr/bin/env bash
# Lists the sample home node and a generated 100,000-record node with the
# garnovik of each target and compares every listing byte for byte with the
# build machine's, in the normal, combined and long layouts:
#
#   tools/compare_targets.sh BUILD NAME:RUNNER... 
#
# BUILD is the build machine's build folder (its garnovik, make_bench_node).
# Each NAME:RUNNER names a target and the command that runs its garnovik,
# for example "armhf:qemu-arm /usr/arm-linux-gnueabihf/lib/ld-linux-armhf.so.3
# --library-path /usr/arm-linux-gnueabihf/lib build-armhf/garnovik".
set -euo pipefail
build=$(realpath "$1")
shift
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$root/examples/homenode" "$work/sample"
mkdir "$work/generated"
"$build/make_bench_node" 100000 "$work/generated" >/dev/null

# Lists node (a folder) with the command given, in a fresh copy, as layout
# (short or long) and mode (normal or combined); prints the listing's path.
list() {
  local node=$1 layout=$2 mode=$3 name=$4
  shift 4
  local at="$work/run-$name-$(basename "$node")-$layout-$mode"
  cp -r "$node" "$at"
  if [ "$layout" = long ]; then
    sed -i '3s/.*/Short layout:N/' "$at/garnovik.cfg"
  fi
  local args=()
  [ "$mode" = combined ] && args=(all)
  (cd "$at" && "$@" "${args[@]}" >stdout.txt) || {
    echo "$name: the run failed on $(basename "$node"), $layout, $mode" >&2
    return 1
  }
  local listing
  listing=$(sed -n 6p "$at/garnovik.cfg" | sed 's/^[^:]*://; s/\r$//')
  echo "$at/$listing"
}

status=0
for node in "$work/sample" "$work/generated"; do
  for layout in short long; do
    for mode in normal combined; do
      reference=$(list "$node" "$layout" "$mode" here "$build/garnovik")
      for target in "$@"; do
        name=${target%%:*}
        read -r -a runner <<<"${target#*:}"
        theirs=$(list "$node" "$layout" "$mode" "$name" "${runner[@]}") || { status=1; continue; }
        if cmp -s "$reference" "$theirs"; then
          echo "$name: $(basename "$node"), $layout, $mode: the same $(stat -c %s "$theirs") bytes"
        else
          echo "$name: $(basename "$node"), $layout, $mode: the listing DIFFERS from the build machine's"
          cmp "$reference" "$theirs" | head -1 || true
          status=1
        fi
      done
    done
  done
done
exit $status
