#!/usr/bin/env bash
# Benchmarks of the run-time (not tests). First the floor of a process start (/bin/true), the time from
# start to the first key wait, the hand-off time over a chain of program starts, a whole headless
# MEANTWO session beside the same t test in Rscript and in python3 (when they are installed), and
# the processor time of a program left idle in a real terminal. Times are of whole processes:
# median, minimum and maximum over the runs. Then the control-chart programs (4 to 10).
#   bench/run_bench.sh [BIN_DIR]      (default build/bin; the data files are taken from
#                                      BIN_DIR/../data)
set -euo pipefail
bin="$(cd "${1:-$(dirname "$0")/../build/bin}" && pwd)"
data="$(cd "$bin/../data" 2>/dev/null && pwd || true)"
work="$(mktemp -d)"
socket="suite-bench-$$"  # a tmux server of its own, never the user's
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
export SUITE_DISPLAY=headless SUITE_SCREEN="$work/screens" SUITE_PRINTER="$work/LPT1.PRN"
if [ -n "$data" ]; then cp "$data"/* "$work"/; fi

now_us() { echo "${EPOCHREALTIME/./}"; }
now_ns() { date +%s%N; }

# times RUNS INPUT COMMAND...: the whole-process time of each run in microseconds, one a line;
# INPUT is the keys on standard input ("" for none).
times() {
  local runs="$1" input="$2" start end
  shift 2
  printf '%s' "$input" >"$work/keys"
  for ((i = 0; i < runs; i++)); do
    start=$(now_us)
    "$@" <"$work/keys" >/dev/null 2>&1 || true
    end=$(now_us)
    echo $((end - start))
  done
}

# Median, minimum and maximum of the times on standard input, divided by DIVISOR (default 1).
summary() {
  sort -n | awk -v d="${1:-1}" '{ t[NR] = $1 / d }
    END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
          printf "median %.2f ms, min %.2f ms, max %.2f ms (%d runs)\n", m / 1000, t[1] / 1000, t[NR] / 1000, NR }'
}

report() { printf '%-34s %s\n' "$1:" "$2"; }

report "floor (/bin/true)" "$(times 50 "" /bin/true | summary)"
report "start to first key wait" "$(times 50 "" "$bin/STATHUB" | summary)"

# A chain of hand-offs: STATHUB -> FACTORS -> STATHUB ... (two starts per round).
rounds=30
keys=""
for ((i = 0; i < rounds; i++)); do keys+='2{Enter}x'; done
report "hand-off (per program start)" "$(times 10 "$keys" "$bin/STATHUB" | summary $((2 * rounds + 1)))"

# A whole MEANTWO session: two samples of ten typed, computed, printed, left for TESTPICK.
a=(9.8 10.2 10.4 9.9 10.0 10.1 9.7 10.3 10.2 9.9)
b=(10.6 10.9 10.4 10.8 11.0 10.5 10.7 10.9 10.3 10.6)
sample_keys() { local k="$#{Enter}" r; for r in "$@"; do k+="$r{Enter}"; done; echo "$k"; }
session="{F5}$(sample_keys "${a[@]}"){F7}$(sample_keys "${b[@]}"){F9}{F10}{Esc}Y"
report "MEANTWO session (Welch t test)" "$(times 20 "$session" "$bin/MEANTWO" | summary)"
join() { local IFS=,; echo "$*"; }
if command -v Rscript >/dev/null 2>&1; then
  report "the same t test in Rscript" "$(times 10 "" Rscript -e \
    "print(t.test(c($(join "${a[@]}")), c($(join "${b[@]}"))))" | summary)"
else
  report "the same t test in Rscript" "skipped (Rscript not installed)"
fi
if command -v python3 >/dev/null 2>&1 && python3 -c 'import scipy.stats' 2>/dev/null; then
  report "the same t test in python3" "$(times 10 "" python3 -c \
    "from scipy import stats; print(stats.ttest_ind([$(join "${a[@]}")], [$(join "${b[@]}")], equal_var=False))" | summary)"
else
  report "the same t test in python3" "skipped (python3 with scipy not installed)"
fi

# 3. Processor time of the menu left idle for 5 s in a real terminal.
unset SUITE_DISPLAY
if command -v tmux >/dev/null 2>&1; then
  tmux -L "$socket" -f /dev/null new-session -d -s bench -x 80 -y 25 "TERM=xterm-256color $bin/STATHUB"
  sleep 0.5
  pid=$(tmux -L "$socket" list-panes -t bench -F '#{pane_pid}')
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  t0=$(ticks)
  sleep 5
  t1=$(ticks)
  hz=$(getconf CLK_TCK)
  report "idle for 5 s" "$(awk -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.3f s of processor time (%.2f %% of a core)", t / hz, t / hz / 5 * 100 }')"
else
  report "idle for 5 s" "skipped (tmux not installed)"
fi

# 4. The graphics screen: drawing a full chart screen and encoding it (per call).
if [ -x "$bin/../bench/graphics_bench" ]; then
  "$bin/../bench/graphics_bench"
else
  echo "graphics: $bin/../bench/graphics_bench not built, skipped"
fi

# 5. The capability chart of 1000 readings and the normal chart of 600 readings (goal: under
#    10 ms each): the statistics and the chart alone, from reading the block to the closed plot
#    file, each one whole process; then PENCHART drawing them to PLOT.PLT on the report program's
#    request (202, 203), from a folder in which GX and the report program are no-op programs.
plot_bench="$bin/../bench/chart_plot_bench"
if [ -x "$plot_bench" ]; then
  "$plot_bench" make cap1000 "$work/cap1000.blk"
  "$plot_bench" make ctl600 "$work/ctl600.blk"
  for chart in "cap1000.blk 2 capability" "ctl600.blk 3 normal"; do
    set -- $chart
    runs=50
    start=$(now_ns)
    for ((i = 0; i < runs; i++)); do "$plot_bench" plot "$work/$1" "$2" "$work/PLOT.PLT"; done
    end=$(now_ns)
    echo "$3 chart ($1): $(awk -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", ns / n / 1e6 }') ms per process (mean of $runs)"
  done
  capbin="$work/capbin"
  mkdir -p "$capbin"
  cp "$bin/PENCHART" "$capbin/PENCHART"
  # The report program takes the block it is handed and ends; GX keeps a copy of the plot.
  printf '#!/bin/sh\nrm -f "$SUITE_SHARED"\n' >"$capbin/SPCVIEW"
  chmod +x "$capbin/SPCVIEW"
  ln -sf "$(command -v cp)" "$capbin/GX"
  for chart in "cap1000.blk capability" "ctl600.blk normal"; do
    set -- $chart
    runs=50
    start=$(now_ns)
    for ((i = 0; i < runs; i++)); do
      (cd "$work" && "$capbin/PENCHART" --block "$1" </dev/null >/dev/null 2>&1) ||
        echo "PENCHART failed on $1!"
    done
    end=$(now_ns)
    [ -s "$work/PLOT.GX" ] || echo "PENCHART: no plot for $1!"
    rm -f "$work/PLOT.GX"
    echo "PENCHART $2 chart ($1) to PLOT.PLT: $(awk -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", ns / n / 1e6 }') ms per process (mean of $runs)"
  done
else
  echo "charts: $plot_bench not built, skipped"
fi

# 6. PENCHART drawing the control chart of 50 samples to PLOT.PLT on a request of the report
#    program (goal: under 5 ms), and GX drawing that plot and printing its page (goal: under
#    30 ms), each as whole processes. PENCHART runs from a folder of its own in which GX and the
#    report program are no-op programs, so that only its own work is timed.
pen="$work/penbin"
mkdir -p "$pen"
cp "$bin/PENCHART" "$pen/PENCHART"
ln -sf "$(command -v cp)" "$pen/GX"
# "command -v true" names the shell's own true, not a program: the report program is a script that
# takes the block it is handed and ends, so PENCHART's hand-off succeeds.
printf '#!/bin/sh\nrm -f "$SUITE_SHARED"\n' >"$pen/SPCVIEW"
chmod +x "$pen/SPCVIEW"
awk 'BEGIN {
  print "CHARTDATASET 1"
  print "VolumeName \"VOL1\""; print "PartNo \"4471-A\""; print "Identification \"SHAFT\""
  print "FirstSampleNo 1"; print "LastSampleNo 50"; print "DisplayType \"C\""; print "PaletteType \"C\""
  print "ReportTitle \"SHAFT DIAMETER STUDY\""; print "HandOffCode 201"; print "DataKind \"CTL\""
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
  print "PlotMinimum1 2"; print "PlotMinimum2 2"
}' >"$work/ctl50.blk"
(
  cd "$work"
  runs=50
  start=$(now_ns)
  for ((i = 0; i < runs; i++)); do "$pen/PENCHART" --block ctl50.blk </dev/null >/dev/null 2>&1 || true; done
  end=$(now_ns)
  echo "PENCHART control chart of 50 samples to PLOT.PLT: $(awk -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", ns / n / 1e6 }') ms per process (mean of $runs)"
  if [ -s PLOT.GX ]; then
    mv PLOT.GX PLOT.PLT
    export SUITE_PRINTER="$work/LPT1.PRN"
    start=$(now_ns)
    for ((i = 0; i < runs; i++)); do "$bin/GX" PLOT.PLT PLOT.GX >/dev/null; done
    end=$(now_ns)
    echo "GX drawing and printing that plot: $(awk -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", ns / n / 1e6 }') ms per process (mean of $runs)"
    rm -f "$work"/LPT1-*.png
  else
    echo "GX: PENCHART left no PLOT.PLT, skipped"
  fi
)

# 7. The chart block at full size: per call in one process, and one round trip (read the block
#    file, write it again) as a whole process.
block_bench="$bin/../bench/chart_block_bench"
if [ -x "$block_bench" ]; then
  "$block_bench" make "$work/full.blk"
  "$block_bench" calls "$work/full.blk"
  runs=50
  start=$(now_ns)
  for ((i = 0; i < runs; i++)); do "$block_bench" copy "$work/full.blk" "$work/copy.blk"; done
  end=$(now_ns)
  cmp -s "$work/full.blk" "$work/copy.blk" || echo "chart block: the copy differs from the block!"
  echo "chart block round trip: $(awk -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", ns / n / 1e6 }') ms per process (mean of $runs)"
else
  echo "chart block: $block_bench not built, skipped"
fi

# 8. A full study load: CHARTMGR FILE N reads a study of 10 characteristics (200 subgroups of 6
#    each, with codes), fills the block of one, writes the code file and starts the report
#    program (here a program that only ends), as one whole process.
mkdir -p "$work/mgr"
ln "$bin/CHARTMGR" "$work/mgr/CHARTMGR" 2>/dev/null || cp "$bin/CHARTMGR" "$work/mgr/CHARTMGR"
printf '#!/bin/sh\nrm -f "$SUITE_SHARED"\n' >"$work/mgr/SPCVIEW"
chmod +x "$work/mgr/SPCVIEW"
awk 'BEGIN {
  print "STUDY,1"; print "VOLUME,BENCH"; print "PART FILE,1"; print "TITLE,A FULL STUDY"
  for (c = 1; c <= 10; c++) {
    print "CHARACTERISTIC,C" c; print "KIND,CTL"; print "DIGITS,3,3"; print "NOMINAL,25,0.05,0.05"
    print "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3,X4,X5,X6"
    for (s = 1; s <= 200; s++)
      printf "12-23-2026,13:05,SAMPLE %d,%s,A%d,R%d,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f\n", s,
        (s % 17 ? "T" : "F"), s % 10, c % 10, 25 + s / 1000, 25.01, 24.99, 25.002, 25.004, 24.996
  }
}' >"$work/FULL.CSV"
runs=20
start=$(now_ns)
for ((i = 0; i < runs; i++)); do "$work/mgr/CHARTMGR" FULL.CSV 10 </dev/null >/dev/null 2>&1; done
end=$(now_ns)
echo "study load (10 characteristics of 200 x 6, $(wc -c <"$work/FULL.CSV") bytes): $(awk -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", ns / n / 1e6 }') ms per process with the hand-off (mean of $runs)"

# 9. Processor time of a control-chart field left idle for 5 s with the blinking block cursor
#    (display type "H"; the blink sleeps in timed key waits): PENCHART's first field.
if command -v tmux >/dev/null; then
  printf 'CHARTDATASET 1\nDataKind "CTL"\nDisplayType "H"\nSampleCount 1\nActiveCount 1\nSubgroupSize 1\nSampleStatus(1) "T"\n' >"$work/h.blk"
  tmux -L "$socket" -f /dev/null new-session -d -s bench-h -x 80 -y 25 "cd '$work' && TERM=xterm-256color SUITE_GRAPHICS=cells $bin/PENCHART --block h.blk"
  sleep 0.5
  pid=$(tmux -L "$socket" list-panes -t bench-h -F '#{pane_pid}')
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  t0=$(ticks)
  sleep 5
  t1=$(ticks)
  hz=$(getconf CLK_TCK)
  tmux -L "$socket" kill-session -t bench-h 2>/dev/null || true
  echo "blinking field idle for 5 s: $(awk -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.3f s of processor time (%.2f %% of a core)", t / hz, t / hz / 5 * 100 }')"
else
  echo "blinking field idle: tmux not installed, skipped"
fi

# 10. A whole report-program session (goal: under 10 ms): SPCVIEW reads the block of 50 samples,
#    draws the Xbar and R charts with automatic scales, runs the run tests and ends when its keys
#    run out, as one whole process.
sed 's/^HandOffCode .*/HandOffCode 2/' "$work/ctl50.blk" >"$work/ctl50-menu.blk"
(
  cd "$work"
  runs=50
  start=$(now_ns)
  for ((i = 0; i < runs; i++)); do
    printf "2{Enter}{Enter}" | SUITE_DISPLAY=headless SUITE_SCREEN="$work/spcview.screens" \
      "$bin/SPCVIEW" --block ctl50-menu.blk \
      >/dev/null 2>&1 || true
  done
  end=$(now_ns)
  grep -q "X BAR CHART" "$work/spcview.screens" || echo "SPCVIEW: no chart was drawn!"
  echo "SPCVIEW session, Xbar and R chart of 50 samples with run tests: $(awk -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", ns / n / 1e6 }') ms per process (mean of $runs)"
)
