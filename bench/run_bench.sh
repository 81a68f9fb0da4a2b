#!/usr/bin/env bash
# Benchmarks of the run-time (not tests). Each figure is a median over paired whole-process runs
# (the programs, the programs to compare with and the peers run in turn, A B C A B C ..., by
# process_timer), or a per-call figure of a bench program linked as the programs are, printed
# beside its goal and its peer's (matplotlib with numpy, Rscript; skipped with a line saying so
# where they are not installed).
#   bench/run_bench.sh [BIN_DIR] [--before BIN_DIR] [--only SECTION]
# BIN_DIR holds the programs (default build/bin); the bench programs and data files are taken
# from BIN_DIR/../bench and BIN_DIR/../data. With --before, every figure of the programs is
# measured side by side with those of the programs in that folder (an earlier build), and the
# speed-up printed. --only runs the one section whose function is named (plotting_chain, ...).
# Each section runs in an environment of its own (a subshell started from the
# same settings); a section that fails says so and makes the bench end with status 1. The goals
# that are ratios within one run are judged ("goal met" or "GOAL MISSED" under the figure) and
# those missed listed at the end, where the status is 3 when any was missed (and every section
# ran), 0 when every goal judged was met.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="" before="" only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --before) before="$(cd "$2" && pwd)" || exit 2; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) bin="$(cd "$1" && pwd)" || exit 2; shift ;;
  esac
done
bin="${bin:-$(cd "$here/../build/bin" && pwd)}"
tools="$(cd "$bin/../bench" && pwd)"
data="$(cd "$bin/../data" 2>/dev/null && pwd || true)"
timer="$tools/process_timer"
for tool in process_timer bench_standin sixel_link_bench graphics_bench chart_plot_bench \
  chart_block_bench; do
  if [ ! -x "$tools/$tool" ]; then
    echo "bench: $tools/$tool is not built (cmake --build build --target bench)" >&2
    exit 1
  fi
done
work="$(mktemp -d)"
socket="suite-bench-$$"  # a tmux server of its own, never the user's
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
if [ -n "$data" ]; then cp "$data"/* "$work"/; fi
failures=0

# ---- the peers, wherever they are installed -------------------------------------------------

# The first python3 (on PATH, then the system's) that has the modules named.
find_python() {
  local p
  for p in $(type -ap python3) /usr/bin/python3 /usr/local/bin/python3; do
    [ -x "$p" ] || continue
    if env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$p" -c "import $1" >/dev/null 2>&1; then
      echo "$p"
      return 0
    fi
  done
  return 1
}
find_rscript() {
  local p
  for p in $(type -ap Rscript) /usr/bin/Rscript /usr/local/bin/Rscript; do
    if [ -x "$p" ]; then
      echo "$p"
      return 0
    fi
  done
  return 1
}
python_plot="$(find_python numpy,matplotlib || true)"
python_stats="$(find_python scipy.stats || true)"
rscript="$(find_rscript || true)"
# The peers run with the machine's usual numeric library settings left out (they slow numpy).
peer_env=(env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE)

# ---- helpers --------------------------------------------------------------------------------

# The settings every section starts from: the headless backend, files in the work folder.
fresh_env() {
  local v
  for v in $(compgen -e); do
    case "$v" in SUITE_* | ESCDELAY | TMUX) unset "$v" ;; esac
  done
  export SUITE_DISPLAY=headless SUITE_SCREEN="$work/screens" SUITE_PRINTER="$work/LPT1.PRN"
  export SUITE_DATE=12-24-2026
}

# section TITLE FUNCTION: runs FUNCTION in a subshell of its own, in the work folder; the first
# command that fails ends it.
section() {
  if [ -n "$only" ] && [ "$only" != "$2" ]; then return 0; fi
  echo
  echo "== $1"
  (
    set -e
    fresh_env
    cd "$work"
    "$2"
  )
  local rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "!! $1: FAILED (status $rc)"
    failures=$((failures + 1))
  fi
}

# After process_timer's line is read into the array f: the median wall time of command C (from
# 0) and how many times longer than the first command's it took.
wall_of() { echo "${f[$((3 * $1))]}"; }
ratio_of() { echo "${f[$((3 * ((${#f[@]} + 1) / 4) + $1 - 1))]}"; }

# figure LABEL VALUE GOAL [COMPARED]: one figure beside its goal and what it is compared with.
figure() { printf '  %-46s %-14s goal %-16s %s\n' "$1" "$2" "$3" "${4:-}"; }

# judge GOAL yes|no: a goal judged in this run; those missed are listed at the end. (Sections run
# in subshells, so the goals missed are kept in a file.)
judge() {
  if [ "$2" = yes ]; then
    echo "  goal met: $1"
  else
    echo "  GOAL MISSED: $1"
    echo "$1" >>"$work/goals-missed"
  fi
}

ms() { awk -v v="$1" -v d="${2:-1}" 'BEGIN { printf "%.2f ms", v / d }'; }
times_faster() { awk -v r="$1" 'BEGIN { printf "%.1fx", r }'; }

# timed RUNS STATUS INPUT COMMAND...: the median wall time (ms) of COMMAND, and with --before the
# same program of the earlier build beside it; sets A (ms), B (ms) and SPEEDUP. The command's
# first word is a program name in BIN_DIR or a path; STATUS is the status it must end with.
timed() {
  local runs="$1" status="$2" input="$3"
  shift 3
  local cmd=("$@") out
  if [ -n "$before" ] && [[ "${cmd[0]}" == "$bin/"* ]] &&
    [ -x "$before/${cmd[0]#"$bin/"}" ]; then
    local old=("$before/${cmd[0]#"$bin/"}" "${cmd[@]:1}")
    out=$("$timer" "$runs" -i "$input" -s "$status" -- "${cmd[@]}" --vs "${old[@]}") || return 1
    read -r A _ _ B _ _ SPEEDUP <<<"$out"
  else
    out=$("$timer" "$runs" -i "$input" -s "$status" -- "${cmd[@]}") || return 1
    read -r A _ _ <<<"$out"
    B="" SPEEDUP=""
  fi
}
before_text() {  # "(before X ms, Y x faster now)" when an earlier build was measured
  [ -n "$B" ] && echo "before $(ms "$B" "${1:-1}"), $(times_faster "$SPEEDUP") faster now"
  return 0
}

keys_file() { printf '%s' "$1" >"$work/keys.$2" && echo "$work/keys.$2"; }

# ---- 1. processes --------------------------------------------------------------------------

start_up() {
  local out f
  # The floor and the first screen in one run, taken in turn.
  out=$("$timer" 50 -s 3 -- "$bin/STATHUB" --vs /bin/true) || return 1
  read -r -a f <<<"$out"
  figure "floor (/bin/true)" "$(ms "$(wall_of 1)")" "-"
  figure "STATHUB start to its first key wait" "$(ms "${f[0]}")" "~ /bin/true" \
    "($(awk -v r="$(ratio_of 1)" 'BEGIN { printf "%.1fx", 1 / r }') the floor)"
  if [ -n "$before" ]; then
    timed 50 3 /dev/null "$bin/STATHUB"
    figure "STATHUB start, against the earlier build" "$(ms "$A")" "-" "$(before_text)"
  fi
  # A chain of hand-offs STATHUB -> FACTORS -> STATHUB ... (two starts per round).
  local rounds=30 keys="" i
  for ((i = 0; i < rounds; i++)); do keys+='2{Enter}{Esc}Y'; done
  timed 10 3 "$(keys_file "$keys" chain)" "$bin/STATHUB"
  figure "hand-off (per program start)" "$(ms "$A" $((2 * rounds + 1)))" "~ /bin/true" \
    "$(before_text $((2 * rounds + 1)))"
}

meantwo_session() {
  local a=(9.8 10.2 10.4 9.9 10.0 10.1 9.7 10.3 10.2 9.9)
  local b=(10.6 10.9 10.4 10.8 11.0 10.5 10.7 10.9 10.3 10.6)
  sample_keys() { local k="$#{Enter}" r; for r in "$@"; do k+="$r{Enter}"; done; echo "$k"; }
  local session="{F5}$(sample_keys "${a[@]}"){F7}$(sample_keys "${b[@]}"){F9}{F10}{Esc}Y"
  join() { local IFS=,; echo "$*"; }
  local input out peers=() names=() f
  input="$(keys_file "$session" meantwo)"
  if [ -n "$rscript" ]; then
    peers+=(--vs "${peer_env[@]}" "$rscript" -e
      "print(t.test(c($(join "${a[@]}")), c($(join "${b[@]}"))))")
    names+=("Rscript")
  fi
  if [ -n "$python_stats" ]; then
    peers+=(--vs "${peer_env[@]}" "$python_stats" -c
      "from scipy import stats; print(stats.ttest_ind([$(join "${a[@]}")], [$(join "${b[@]}")], equal_var=False))")
    names+=("python3 scipy")
  fi
  out=$("$timer" 10 -i "$input" -s 3 -- "$bin/MEANTWO" "${peers[@]}")
  read -r -a f <<<"$out"
  local compared="" k
  for k in "${!names[@]}"; do
    compared+="${names[$k]} $(ms "$(wall_of $((k + 1)))") ($(times_faster "$(ratio_of $((k + 1)))") slower); "
  done
  [ -n "$rscript" ] || compared+="Rscript: skipped (not installed); "
  [ -n "$python_stats" ] || compared+="python3 with scipy: skipped (not installed)"
  figure "MEANTWO session (Welch t test, printed)" "$(ms "${f[0]}")" "-" "$compared"
}

# Processor time of PROGRAM left waiting for 5 s in a real terminal (tmux).
idle_cpu() {
  local name="$1" command="$2" pid t0 t1 hz
  tmux -L "$socket" -f /dev/null new-session -d -s "$name" -x 80 -y 25 "$command"
  sleep 0.5
  pid=$(tmux -L "$socket" list-panes -t "$name" -F '#{pane_pid}')
  t0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep 5
  t1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  tmux -L "$socket" kill-session -t "$name" 2>/dev/null || true
  hz=$(getconf CLK_TCK)
  awk -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.2f %% of a core", t / hz / 5 * 100 }'
}

idle() {
  if ! command -v tmux >/dev/null; then
    figure "idle menu, idle blinking field" "skipped" "0 %" "(tmux not installed)"
    return 0
  fi
  unset SUITE_DISPLAY
  figure "STATHUB menu idle for 5 s" \
    "$(idle_cpu menu "TERM=xterm-256color $bin/STATHUB")" "0 %"
  printf 'CHARTDATASET 1\nDataKind "CTL"\nDisplayType "H"\nSampleCount 1\nActiveCount 1\nSubgroupSize 1\nSampleStatus(1) "T"\n' >h.blk
  figure "PENCHART blinking field idle for 5 s" "$(idle_cpu field \
    "cd '$work' && TERM=xterm-256color SUITE_GRAPHICS=cells $bin/PENCHART --block h.blk")" \
    "~ 0 %" "(the blink sleeps in timed key waits)"
}

# ---- 2. graphics on a slow link -------------------------------------------------------------

sixel_link() {
  local blink idle old=""
  printf 'CHARTDATASET 1\nDataKind "CTL"\nDisplayType "H"\nSampleCount 1\nActiveCount 1\nSubgroupSize 1\nSampleStatus(1) "T"\n' >h.blk
  sed 's/^DisplayType .*/DisplayType "M"/' h.blk >m.blk
  blink=$("$tools/sixel_link_bench" 4 "$bin/PENCHART" --block h.blk)
  idle=$("$tools/sixel_link_bench" 4 "$bin/PENCHART" --block m.blk)
  if [ -n "$before" ]; then
    old="before $("$tools/sixel_link_bench" 4 "$before/PENCHART" --block h.blk) B/s"
  fi
  figure "sixel: PENCHART's field blinking" "$blink B/s" "<= 2048 B/s" "$old"
  [ -n "$before" ] && old="before $("$tools/sixel_link_bench" 4 "$before/PENCHART" --block m.blk) B/s"
  figure "sixel: PENCHART's chart screen unchanged" "$idle B/s" "0 B/s" "$old"
  [ "$blink" -le 2048 ] && [ "$idle" -eq 0 ] || echo "  (over the goal)"
}

graphics_calls() {
  "$tools/graphics_bench" | sed 's/^/  /'
  if [ -n "$before" ] && [ -x "$before/../bench/graphics_bench" ]; then
    "$before/../bench/graphics_bench" | sed 's/^/  before: /'
  fi
}

# ---- 3. the control-chart programs --------------------------------------------------------

# A folder with PENCHART (or CHARTMGR) and compiled no-op stand-ins of the programs it starts:
# stage DIR PROGRAM_DIR PROGRAM [real GX].
stage() {
  mkdir -p "$1"
  cp "$2/$3" "$1/$3"
  ln -sf "$tools/bench_standin" "$1/SPCVIEW"
  ln -sf "$tools/bench_standin" "$1/MRVIEW"
  ln -sf "$tools/bench_standin" "$1/CPKVIEW"
  if [ "${4:-}" = real ]; then cp "$2/GX" "$1/GX"; else ln -sf "$tools/bench_standin" "$1/GX"; fi
}

make_ctl50() {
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
}

# PENCHART of BIN drawing the block in a stage of its own (GX real or a stand-in): the command.
penchart_in() {  # penchart_in NAME BIN_DIR real|standin BLOCK
  stage "$work/$1" "$2" PENCHART "$3"
  cp "$work/$4" "$work/$1/$4"
  echo "$work/$1"
}

plotting_chain() {
  make_ctl50
  local new old="" out compared="" k names=() peers=() f
  # The plot of 50 samples first: PENCHART with stand-ins (GX keeps the plot as PLOT.GX).
  new=$(penchart_in pen "$bin" standin ctl50.blk)
  timed 30 0 /dev/null -C "$new" ./PENCHART --block ctl50.blk
  local pen="$A"
  if [ -n "$before" ]; then
    old=$(penchart_in pen-before "$before" standin ctl50.blk)
    out=$("$timer" 30 -- -C "$new" ./PENCHART --block ctl50.blk \
      --vs -C "$old" ./PENCHART --block ctl50.blk)
    read -r pen _ _ B _ _ SPEEDUP <<<"$out"
  fi
  figure "PENCHART alone, control chart of 50 samples" "$(ms "$pen")" "<= 5 ms" "$(before_text)"
  [ -s "$new/PLOT.GX" ] || { echo "  PENCHART left no plot"; return 1; }
  cp "$new/PLOT.GX" "$work/PLOT50.PLT"
  old=""

  # hp2xx alone drawing the same plot (as the plotter takes it: bare IP as the page's corners) to
  # a PNG with its own settings, the yardstick of the chain and of GX; beside it the one-bit page
  # of the printed page's size, which GX had hp2xx draw before (its quickest output).
  local hp2xx=() hp2xx_pbm=()
  if command -v hp2xx >/dev/null; then
    "$tools/chart_plot_bench" prepare "$work/PLOT50.PLT" "$work/PLOT50-hp2xx.plt"
    hp2xx=(--vs hp2xx -q -m png -f "$work/hp2xx.png" "$work/PLOT50-hp2xx.plt")
    hp2xx_pbm=(--vs hp2xx -q -m pbm -d 150 -D 150 -w 253 -f "$work/hp2xx.pbm"
      "$work/PLOT50-hp2xx.plt")
  fi

  # The chain: PENCHART hands to GX, which prints the page (a PNG beside LPT1.PRN) and keeps the
  # SVG drawing as PLOT.GX; the report program after it is a stand-in. Paired in one run with
  # hp2xx alone and with the peers drawing the same chart (every element of the page) to a PNG
  # page and an SVG drawing.
  new=$(penchart_in chain "$bin" real ctl50.blk)
  [ -n "$before" ] && old=$(penchart_in chain-before "$before" real ctl50.blk)
  local run=(-C "$new" ./PENCHART --block ctl50.blk)
  local vs=()
  [ -n "$old" ] && vs+=(--vs -C "$old" ./PENCHART --block ctl50.blk)
  if [ -n "$python_plot" ]; then
    peers+=(--vs "${peer_env[@]}" "$python_plot" "$here/peers/xbar_r_chart.py" "$work/peer-py")
    names+=("matplotlib")
  fi
  if [ -n "$rscript" ]; then
    peers+=(--vs "${peer_env[@]}" "$rscript" "$here/peers/xbar_r_chart.R" "$work/peer-r")
    names+=("Rscript")
  fi
  out=$("$timer" 10 -- "${run[@]}" "${vs[@]}" "${hp2xx[@]}" "${hp2xx_pbm[@]}" "${peers[@]}")
  read -r -a f <<<"$out"
  [ -s "$new/PLOT.GX" ] && ls "$work"/LPT1-*.png >/dev/null 2>&1 ||
    { echo "  PENCHART and GX printed no page"; return 1; }
  local c=1
  if [ -n "$old" ]; then
    compared="before $(ms "$(wall_of 1)") ($(times_faster "$(ratio_of 1)") faster now); "
    c=2
  fi
  local hp2xx_text="hp2xx: not installed, goal not judged"
  if [ ${#hp2xx[@]} -gt 0 ]; then
    local share
    share=$(awk -v r="$(ratio_of $c)" 'BEGIN { printf "%.2f", 1 / r }')
    hp2xx_text="hp2xx alone to a PNG $(ms "$(wall_of $c)") (the chain takes ${share}x of it)"
    judge "PENCHART -> GX -> printed page within 0.5x of hp2xx alone (${share}x)" \
      "$(awk -v s="$share" 'BEGIN { print (s <= 0.5) ? "yes" : "no" }')"
    hp2xx_text+="; hp2xx's one-bit page $(ms "$(wall_of $((c + 1)))")"
    c=$((c + 2))
  fi
  for k in "${!names[@]}"; do
    compared+="${names[$k]} $(ms "$(wall_of $((c + k)))") ($(times_faster "$(ratio_of $((c + k)))") slower); "
  done
  [ -n "$python_plot" ] || compared+="matplotlib: skipped (no python3 with numpy and matplotlib); "
  [ -n "$rscript" ] || compared+="Rscript: skipped (not installed)"
  figure "PENCHART + GX, 50 samples to a printed page" "$(ms "${f[0]}")" "<= 0.5x hp2xx" \
    "$hp2xx_text; $compared"
  rm -f "$work"/LPT1-*.png

  # GX alone on that plot, with its SVG drawing, beside hp2xx alone and matplotlib drawing the
  # same chart (a PNG page and an SVG drawing).
  local gx=("$bin/GX" PLOT50.PLT PLOT50.SVG) more=() labels=()
  if [ ${#hp2xx[@]} -gt 0 ]; then more+=("${hp2xx[@]}"); labels+=(hp2xx); fi
  if [ -n "$python_plot" ]; then
    more+=(--vs "${peer_env[@]}" "$python_plot" "$here/peers/xbar_r_chart.py" "$work/peer-py")
    labels+=(matplotlib)
  fi
  out=$("$timer" 20 -- "${gx[@]}" "${more[@]}")
  read -r -a f <<<"$out"
  compared=""
  for k in "${!labels[@]}"; do
    compared+="${labels[$k]} $(ms "$(wall_of $((k + 1)))") ($(times_faster "$(ratio_of $((k + 1)))") slower); "
    if [ "${labels[$k]}" = matplotlib ]; then
      judge "GX alone at least 140x faster than matplotlib ($(times_faster "$(ratio_of $((k + 1)))"))" \
        "$(awk -v r="$(ratio_of $((k + 1)))" 'BEGIN { print (r >= 140) ? "yes" : "no" }')"
    fi
  done
  [ -n "$python_plot" ] || compared+="matplotlib: skipped, goal not judged"
  figure "GX alone: page and SVG drawing of that plot" "$(ms "${f[0]}")" ">= 140x matplotlib" \
    "$compared"
  rm -f "$work"/LPT1-*.png

  # The same plot into a PDF (a fresh one each run) beside the plot to a PNG page (likewise the
  # only page there: each command removes what the run before it printed, so both pay for the same
  # removal).
  local to_png=(sh -c 'rm -f "$1"/plot-*.png "$1/plot.prn"; SUITE_PRINTER="$1/plot.prn" exec "$2" PLOT50.PLT'
    sh "$work" "$bin/GX")
  local to_pdf=(sh -c 'rm -rf "$1/plot.pdf" "$1/plot.pdf.d"; SUITE_PRINTER="$1/plot.pdf" exec "$2" PLOT50.PLT'
    sh "$work" "$bin/GX")
  out=$("$timer" 10 -- "${to_png[@]}" --vs "${to_pdf[@]}")
  read -r -a f <<<"$out"
  [ -s "$work/plot.pdf" ] || { echo "  GX made no PDF"; return 1; }
  figure "GX: that plot into a PDF" "$(ms "$(wall_of 1)")" "< 2x the PNG page" \
    "the PNG page $(ms "${f[0]}") ($(times_faster "$(ratio_of 1)") of it)"
  judge "a plot into the PDF in under 2x the plot to a PNG page ($(times_faster "$(ratio_of 1)"))" \
    "$(awk -v r="$(ratio_of 1)" 'BEGIN { print (r < 2) ? "yes" : "no" }')"
  rm -f "$work"/plot-*.png
}

other_charts() {
  "$tools/chart_plot_bench" make cap1000 "$work/cap1000.blk"
  "$tools/chart_plot_bench" make ctl600 "$work/ctl600.blk"
  local chart
  for chart in "cap1000.blk 2 capability" "ctl600.blk 3 normal"; do
    set -- $chart
    timed 30 0 /dev/null "$tools/chart_plot_bench" plot "$work/$1" "$2" "$work/PLOT.PLT"
    figure "$3 chart ($1), statistics and plot" "$(ms "$A")" "<= 10 ms"
    local dir
    dir=$(penchart_in "pen-$3" "$bin" standin "$1")
    timed 30 0 /dev/null -C "$dir" ./PENCHART --block "$1"
    figure "PENCHART $3 chart ($1)" "$(ms "$A")" "<= 10 ms"
    [ -s "$dir/PLOT.GX" ] || { echo "  PENCHART: no plot for $1"; return 1; }
  done
}

block() {
  "$tools/chart_block_bench" make "$work/full.blk"
  local line old=""
  line=$("$tools/chart_block_bench" calls "$work/full.blk")
  if [ -n "$before" ] && [ -x "$before/../bench/chart_block_bench" ]; then
    old="before: $("$before/../bench/chart_block_bench" calls "$work/full.blk" |
      sed 's/.*read \([0-9.]*\) ms, write \([0-9.]*\) ms.*/read \1 ms, write \2 ms/')"
  fi
  figure "chart block write, full block" \
    "$(sed 's/.*write \([0-9.]*\) ms.*/\1 ms/' <<<"$line")" "<= 0.3 ms" "$old"
  figure "chart block read, full block" "$(sed 's/.*read \([0-9.]*\) ms.*/\1 ms/' <<<"$line")" "-"
  timed 30 0 /dev/null "$tools/chart_block_bench" copy "$work/full.blk" "$work/copy.blk"
  cmp -s "$work/full.blk" "$work/copy.blk" || { echo "  the copy differs from the block"; return 1; }
  figure "chart block round trip (one process)" "$(ms "$A")" "-"
}

# The big-study bench is a script of its own (it can be run alone); its lines are indented here.
big_studies() {
  "$here/big_study_bench.sh" "$bin" | sed 's/^/  /'
}

study_load() {
  # CHARTMGR FILE N reads a study of 10 characteristics (200 subgroups of 6 each, with codes),
  # fills the block of one, writes the code file and starts the report program (a stand-in).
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
  stage "$work/mgr" "$bin" CHARTMGR
  cp "$work/FULL.CSV" "$work/mgr/"
  timed 20 0 /dev/null -C "$work/mgr" ./CHARTMGR FULL.CSV 10
  local old=""
  if [ -n "$before" ]; then
    stage "$work/mgr-before" "$before" CHARTMGR
    cp "$work/FULL.CSV" "$work/mgr-before/"
    local out
    out=$("$timer" 20 -- -C "$work/mgr" ./CHARTMGR FULL.CSV 10 \
      --vs -C "$work/mgr-before" ./CHARTMGR FULL.CSV 10)
    read -r A _ _ B _ _ SPEEDUP <<<"$out"
    old="$(before_text)"
  fi
  figure "study load, 10 x 200 x 6 ($(wc -c <"$work/FULL.CSV") bytes)" "$(ms "$A")" "-" "$old"
}

spcview_session() {
  # SPCVIEW reads the block of 50 samples, draws the Xbar and R charts with automatic scales,
  # runs the run tests and ends when its keys run out.
  make_ctl50
  sed 's/^HandOffCode .*/HandOffCode 2/' ctl50.blk >ctl50-menu.blk
  export SUITE_SCREEN="$work/spcview.screens"
  timed 30 3 "$(keys_file "2{Enter}{Enter}" spcview)" "$bin/SPCVIEW" --block ctl50-menu.blk
  grep -q "X BAR CHART" "$work/spcview.screens" || { echo "  SPCVIEW drew no chart"; return 1; }
  figure "SPCVIEW session, Xbar and R of 50, run tests" "$(ms "$A")" "<= 10 ms" "$(before_text)"
}

echo "programs: $bin${before:+ (against $before)}"
echo "peers: matplotlib ${python_plot:-not installed}; scipy ${python_stats:-not installed}; Rscript ${rscript:-not installed}"
section "Processes: start-up and hand-off (whole processes, medians of paired runs)" start_up
section "A whole session beside the same test in the peers" meantwo_session
section "Idle programs in a real terminal" idle
section "Graphics on a slow link (bytes a second to a sixel terminal)" sixel_link
section "The graphics screen per call" graphics_calls
section "The plotting chain (whole processes, medians of paired runs)" plotting_chain
section "The capability and normal charts" other_charts
section "The chart block" block
section "A study load" study_load
section "Big studies (100,000 samples; a file past the sample limit)" big_studies
pdf_printer() { "$here/pdf_bench.sh" "$bin" | sed 's/^/  /'; } && section "The PDF printer (ratios measured in one run)" pdf_printer
section "A report-program session" spcview_session
# ---- benches of their own (scripts beside this one), called from here, one line each ---------
echo && "$here/terminal_bench.sh" "$bin" | sed 's/^/  /' || failures=$((failures + 1))
echo
missed=0
[ -s "$work/goals-missed" ] && missed=$(wc -l <"$work/goals-missed")
if [ "$missed" -gt 0 ]; then
  echo "goals missed:"
  sed 's/^/  /' "$work/goals-missed"
fi
if [ "$failures" -gt 0 ]; then
  echo "bench: $failures section(s) FAILED (above); $missed goal(s) missed" >&2
  exit 1
fi
if [ "$missed" -gt 0 ]; then
  echo "bench: every section ran; $missed goal(s) MISSED (above)"
  exit 3
fi
echo "bench: every section ran and every goal judged was met"
