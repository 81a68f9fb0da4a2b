#!/usr/bin/env bash
# Benchmarks of the run-time (not tests): hand-off time over a chain of program starts, the time
# from start to the first key wait, and the processor time of a program left idle.
#   bench/run_bench.sh [BIN_DIR]      (default build/bin)
set -euo pipefail
bin="$(cd "${1:-$(dirname "$0")/../build/bin}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"; tmux kill-session -t suite-bench 2>/dev/null || true' EXIT
cd "$work"
export SUITE_DISPLAY=headless SUITE_SCREEN="$work/screens" SUITE_TRACE="$work/trace"

now_ns() { date +%s%N; }

# 1. A chain of hand-offs: STATHUB -> FACTORS -> STATHUB ... (two starts per round).
rounds=60
keys=""
for ((i = 0; i < rounds; i++)); do keys+='2{Enter}x'; done
start=$(now_ns)
printf '%s' "$keys" | "$bin/STATHUB" >/dev/null 2>&1 || true
end=$(now_ns)
starts=$(wc -l <"$work/trace")
echo "hand-off: $starts program starts in $(((end - start) / 1000000)) ms," \
  "$(awk -v ns=$((end - start)) -v n="$starts" 'BEGIN { printf "%.2f", ns / n / 1e6 }') ms per start"

# 2. From start to the first key wait: with no input the program exits at its first wait.
runs=50
start=$(now_ns)
for ((i = 0; i < runs; i++)); do "$bin/STATHUB" </dev/null >/dev/null 2>&1 || true; done
end=$(now_ns)
echo "start to first key wait: $(awk -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", ns / n / 1e6 }') ms (mean of $runs)"

# 3. Processor time of the menu left idle for 5 s in a real terminal.
unset SUITE_DISPLAY
if command -v tmux >/dev/null; then
  tmux new-session -d -s suite-bench -x 80 -y 25 "TERM=xterm-256color $bin/STATHUB"
  sleep 0.5
  pid=$(tmux list-panes -t suite-bench -F '#{pane_pid}')
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  t0=$(ticks)
  sleep 5
  t1=$(ticks)
  hz=$(getconf CLK_TCK)
  echo "idle for 5 s: $(awk -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.3f s of processor time (%.2f %% of a core)", t / hz, t / hz / 5 * 100 }')"
else
  echo "idle: tmux not installed, skipped"
fi

# 4. The graphics screen: drawing a full chart screen and encoding it (per call).
if [ -x "$bin/../bench/graphics_bench" ]; then
  "$bin/../bench/graphics_bench"
else
  echo "graphics: $bin/../bench/graphics_bench not built, skipped"
fi

# 5. The capability chart of 1000 readings and the normal chart of 600 readings, each one whole
#    process from reading the block to the closed plot file (goal: under 10 ms each).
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
else
  echo "charts: $plot_bench not built, skipped"
fi
