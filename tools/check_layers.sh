#!/usr/bin/env bash
# Checks that every include points down the pipeline: a file includes headers
# of its own layer or of layers below it, never above. Prints each offending
# include and fails when there is any.
#
#   tools/check_layers.sh [ROOT]     (default: the project's root)
#
# The layers, lowest first. Tests (*_test.cc), tools/, fuzz/ and bench/, the
# fault injector among them, stand above everything and may include any.
# The host files' layouts (hostdata/*_format.h) and the byte decoders under
# them (byte_range.h, length_prefixed.h) are hostdata's own: above it, the
# readers' headers are the way to a host file's contents.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
layers=(core platform dospath config hostdata catalogue listing app)

rank() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo ""
}

status=0
cd "$root"
for layer in "${layers[@]}"; do
  [ -d "$layer" ] || continue
  own=$(rank "$layer")
  for file in "$layer"/*.h "$layer"/*.cc; do
    [ -e "$file" ] || continue
    case "$file" in *_test.cc) continue ;; esac
    while IFS= read -r line; do
      number=${line%%:*}
      header=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"${line#*:}")
      folder=${header%%/*}
      if [ "$folder" = "$header" ]; then continue; fi
      theirs=$(rank "$folder")
      if [ -z "$theirs" ]; then
        echo "$file:$number: includes $header, which is in no layer (tests and tools only)"
        status=1
      elif [ "$theirs" -gt "$own" ]; then
        echo "$file:$number: includes $header: $folder is above $layer"
        status=1
      elif [ "$folder" = hostdata ] && [ "$layer" != hostdata ]; then
        case "$header" in
          *_format.h | hostdata/byte_range.h | hostdata/length_prefixed.h)
            echo "$file:$number: includes $header, a layout that only hostdata reads"
            status=1
            ;;
        esac
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done
done
if [ $status -eq 0 ]; then echo "every include points down the pipeline: ${layers[*]}"; fi
exit $status
