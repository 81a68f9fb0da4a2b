#!/usr/bin/env bash
# Benchmark (not a test) of the terminal's costs: printing a chart screen (N on SPCVIEW's Xbar and
# R charts: the page scaled by whole pixels and encoded as a one-bit PNG beside the printer file)
# against the same session without the printout, as the median of the ratios of paired runs
# (goal: at most 1.3 times the session); and the bytes a second a chart screen with a blinking
# field (PENCHART's on the 720 x 348 screen) sends a sixel terminal of 80 x 25, 80 x 24 and
# 100 x 30 cells (goal: at most 2 KB a second).
#   bench/terminal_bench.sh [BIN_DIR]   (default build/bin; the bench tools from BIN_DIR/../bench)
set -euo pipefail
bin="$(cd "${1:-$(dirname "$0")/../build/bin}" && pwd)"
tools="$(cd "$bin/../bench" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
runs="${RUNS:-51}"
cd "$work"
for v in $(compgen -e); do
  case "$v" in SUITE_* | TMUX) unset "$v" ;; esac
done
export SUITE_DISPLAY=headless SUITE_SCREEN=/dev/null SUITE_PRINTER="$work/LPT1.PRN"
export SUITE_DATE=12-24-2026 XDG_RUNTIME_DIR="$work"
missed=0

# A chart block of 50 subgroups of 5 that SPCVIEW shows its menu for.
awk 'BEGIN {
  print "CHARTDATASET 1"
  print "VolumeName \"VOL1\""; print "PartNo \"4471-A\""; print "Identification \"SHAFT\""
  print "FirstSampleNo 1"; print "LastSampleNo 50"; print "DisplayType \"C\""; print "PaletteType \"C\""
  print "ReportTitle \"SHAFT DIAMETER STUDY\""; print "HandOffCode 2"; print "DataKind \"CTL\""
  ga = 0; ar = 0
  for (s = 1; s <= 50; s++) {
    printf "SampleDate(%d) \"12-%02d-2026\"\nSampleTime(%d) \"08:%02d\"\n", s, s % 28 + 1, s, s % 60
    lo = 1e9; hi = -1e9; sum = 0
    for (j = 1; j <= 5; j++) {
      v = 10.5 + ((s * 7 + j * 3) % 11 - 5) / 50
      printf "Measurement(%d,%d) %.4f\n", s, j, v
      sum += v; if (v < lo) lo = v; if (v > hi) hi = v
    }
    printf "SampleStatus(%d) \"T\"\nSampleAverage(%d) %.4f\nSampleRange(%d) %.4f\n", s, s, sum / 5, s, hi - lo
    ga += sum / 5; ar += hi - lo
  }
  print "FactorTable(5,1) 0.577"; print "FactorTable(5,2) 2.326"; print "FactorTable(5,4) 2.114"
  print "CharMeasured \"DIAMETER\""; print "Units \"MM\""; print "Nominal 10.5"
  print "UpperTolerance 0.3"; print "LowerTolerance 0.3"; print "IntegerDigits 3"; print "DecimalDigits 2"
  print "SpecLclXbar NOTGIVEN"; print "DisplayFlags \"T\""; print "ActiveCount 50"; print "SampleCount 50"
  print "SubgroupSize 5"; printf "GrandAverage %.4f\nAverageRange %.4f\n", ga / 50, ar / 50
}' >ctl50.blk
printf '2{Enter}{Enter}' >keys.chart
printf '2{Enter}{Enter}N' >keys.print

echo "== Printing a chart screen (medians of $runs runs each)"
session_ms() {  # KEYS: the median wall time of the session, in ms
  "$tools/process_timer" "$runs" -i "$1" -s 3 -- "$bin/SPCVIEW" --block ctl50.blk | awk '{ print $1 }'
}
without=$(session_ms keys.chart)
with=$(session_ms keys.print)
ls LPT1-*.png >/dev/null 2>&1 || { echo "  no page was printed" >&2; exit 1; }
ratio=$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2f", a / b }')
printf '  %-44s %8.2f ms\n' "session with the printout" "$with"
printf '  %-44s %8.2f ms\n' "session without it" "$without"
if awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }'; then verdict="met"; else
  verdict="MISSED"
  missed=$((missed + 1))
fi
printf '  %-44s %8sx   goal <= 1.3x  %s\n' "printout / session" "$ratio" "$verdict"

echo "== A blinking field on a chart screen, sixel terminal (bytes a second over 4 s)"
printf 'CHARTDATASET 1\nDataKind "CTL"\nDisplayType "H"\nSampleCount 1\nActiveCount 1\nSubgroupSize 1\nSampleStatus(1) "T"\n' >h.blk
for size in 80x25 80x24 100x30; do
  bytes=$(BENCH_TERMINAL_SIZE=$size "$tools/sixel_link_bench" 4 "$bin/PENCHART" --block h.blk)
  if [ "$bytes" -le 2048 ]; then verdict="met"; else
    verdict="MISSED"
    missed=$((missed + 1))
  fi
  printf '  %-44s %8s B/s  goal <= 2048 B/s  %s\n' "PENCHART's field blinking, $size" "$bytes" "$verdict"
done

if [ "$missed" -gt 0 ]; then
  echo "terminal bench: $missed goal(s) missed"
  exit 1
fi
echo "terminal bench: every goal met"
