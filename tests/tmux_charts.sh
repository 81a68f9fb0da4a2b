#!/usr/bin/env bash
# Smoke test of the control charts in a real terminal without sixel graphics: the data manager
# loads the example study and starts the report program, whose Xbar and R charts show as
# characters and braille; a printer command that hangs shows "Printing ..." and Esc gives the
# page up; F2 goes back to the menu in text mode, and Ctrl-C leaves the terminal clean.
#
#   tests/tmux_charts.sh BIN_FOLDER DATA_FOLDER
#
# Exits 0 when every check passes, 1 on the first failure, 77 when tmux is not installed.
set -u

name=tmux_charts
bin=${1:?usage: tmux_charts.sh BIN_FOLDER DATA_FOLDER}
data=${2:?usage: tmux_charts.sh BIN_FOLDER DATA_FOLDER}
source "$(dirname "$0")/tmux_lib.sh"

braille() { screen | grep -q $'\xe2\xa0\|\xe2\xa1\|\xe2\xa2\|\xe2\xa3'; }
# Waits until line $1 reads $2 from column $3 (columns counted as characters).
expect_at() {
  local deadline=$((SECONDS + timeout))
  until row "$1" | LC_ALL=C.UTF-8 grep -q "^.\{$(($3 - 1))\}$2"; do
    ((SECONDS <= deadline)) || fail "line $1 does not read \"$2\" from column $3"
    sleep 0.05
  done
}

cp "$data"/STUDY12.CSV "$work"/

step="the report program starts from the data manager"
start_session charts 80 25 \
  "exec env -u SUITE_DISPLAY -u SUITE_GRAPHICS -u TMUX LANG=C.UTF-8 'SUITE_PRINTER=|sleep 600' '$bin/CHARTMGR' STUDY12.CSV 1"
wait_for "REPORT SELECTION"

step="the scale selection"
keys 2 Enter
wait_for "SCALE SELECTION"

step="the Xbar and R charts as cells"
keys Enter
wait_for "X BAR CHART"
expect_at 3 "X BAR CHART" 19
expect_at 15 "R CHART" 19
wait_for "UCL ="
wait_for "CONTROL LIMITS"
braille || fail "the chart's lines do not show as braille"

step="a printer that never ends shows Printing ..., and Esc gives the page up"
keys N
wait_for "Printing ..."
keys Escape
wait_for "NOT PRINTED"
wait_for "X BAR CHART"

step="F2 goes back to the menu in text mode"
keys F2
wait_for "REPORT SELECTION"
sleep 0.2
braille && fail "braille is left on the menu"

step="Ctrl-C ends cleanly"
keys C-c
wait_dead
[ "$(pane '#{alternate_on}')" = 0 ] || fail "the terminal was left on the program's screen"

echo "$name: all checks passed"
