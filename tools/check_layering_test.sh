#!/bin/sh
# The layering check on small scratch trees: a clean tree passes, and each kind of breach (an
# include of a higher layer, of a folder not among a folder's dependencies, a folder the table
# does not know, a test's include beyond its test dependencies) fails and is named.
# Usage: check_layering_test.sh CHECK_SCRIPT
set -u
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# tree NAME FILE INCLUDE...: a fresh tree with FILE including each INCLUDE, beside a clean base.
tree() {
  dir=$scratch/$1
  file=$2
  shift 2
  mkdir -p "$dir/platform/core" "$dir/charts" "$dir/hpgl"
  echo '#include <string>' >"$dir/platform/core/error.h"
  printf '#include "platform/core/error.h"\n#include "charts/run_rules.h"\n' >"$dir/charts/run_rules.cc"
  mkdir -p "$dir/$(dirname "$file")"
  : >"$dir/$file"
  for inc in "$@"; do echo "#include \"$inc\"" >>"$dir/$file"; done
}

# expect STATUS NAME [TEXT]: the check on tree NAME ends with STATUS and prints TEXT.
expect() {
  out=$(python3 "$check" "$scratch/$2" 2>&1)
  status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAIL $2: status $status, expected $1"; echo "$out"; failures=$((failures + 1))
  elif [ $# -ge 3 ] && ! printf '%s\n' "$out" | grep -qF -- "$3"; then
    echo "FAIL $2: no \"$3\" in:"; echo "$out"; failures=$((failures + 1))
  fi
}

tree clean hpgl/plot_render.cc "hpgl/plot_render.h" "charts/run_rules.h" "platform/files/printer.h"
expect 0 clean
tree upward platform/core/clock.cc "platform/core/error.h" "charts/chart_data_set.h"
expect 1 upward "platform/core/clock.cc:2: includes charts/chart_data_set.h"
tree terminal hpgl/plot_render.cc "platform/graphics/png_image.h" "platform/terminal/print_screen.h"
expect 1 terminal "hpgl/plot_render.cc:2: includes platform/terminal/print_screen.h"
tree sideways hpgl/control_chart.cc "spcview/findings.h"
expect 1 sideways "hpgl/control_chart.cc:1: includes spcview/findings.h"
tree unknown newroom/a.cc "platform/core/error.h"
expect 1 unknown "newroom/a.cc:1: folder not in the layering table"
tree helpers hpgl/control_chart_test.cc "tests/support/chart_blocks_for_test.h" "charts/run_rules.h"
expect 0 helpers
tree test_deps dif/dif_load_test.cc "workbench/sample_file.h"
expect 0 test_deps
tree test_only_in_tests dif/dif_load.cc "workbench/sample_file.h"
expect 1 test_only_in_tests "dif/dif_load.cc:1: includes workbench/sample_file.h"

[ "$failures" -eq 0 ] && echo "every case as expected"
exit "$failures"
