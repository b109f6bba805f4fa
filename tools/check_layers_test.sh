#!/usr/bin/env bash
# The layer check itself: a tree whose platform/ file includes app/ fails it,
# with the offending include named; the same tree without it passes.
#   tools/check_layers_test.sh WORK
set -euo pipefail
work=$1
check="$(dirname "$0")/check_layers.sh"
# Fails unless the check fails on the tree with exactly the report expected.
expect_report() {
  local what=$1 expected=$2 out
  if out=$("$check" "$work"); then
    echo "$what passed the check"
    exit 1
  fi
  [ "$out" = "$expected" ] || {
    echo "unexpected report: $out"
    exit 1
  }
}
rm -rf "$work"
mkdir -p "$work/platform" "$work/app"
printf '#include "platform/x.h"\n' > "$work/app/run.cc"
printf '#include <string>\n#include "core/failure.h"\n#include "app/run.h"\n' > "$work/platform/x.cc"
expect_report "an upward include" "platform/x.cc:3: includes app/run.h: app is above platform"
printf '#include "core/failure.h"\n' > "$work/platform/x.cc"
"$check" "$work" > /dev/null
# A layout header read above hostdata fails too; hostdata's own use passes.
mkdir -p "$work/hostdata" "$work/catalogue"
printf '#include "hostdata/catalogue_format.h"\n' > "$work/hostdata/catalogue.h"
"$check" "$work" > /dev/null
printf '#include "hostdata/catalogue.h"\n#include "hostdata/byte_range.h"\n' > "$work/catalogue/select.cc"
expect_report "a layout header read above hostdata" \
  "catalogue/select.cc:2: includes hostdata/byte_range.h, a layout that only hostdata reads"
rm -rf "$work"
echo "the layer check reports an upward include and a layout read above hostdata"
