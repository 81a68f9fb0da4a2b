#!/usr/bin/env bash
# The road through the suite in a terminal of 80 x 24, the size most terminals open at (detached
# tmux sessions, so charts show as characters and braille): the home menu, the data manager, the
# report program's menu, a chart, its findings, the capability module, the plot routines and a
# test program's pages each show their texts and the messages of row 25, with no request to
# resize and no notice.
#
#   tests/tmux_short.sh BIN_FOLDER DATA_FOLDER
#
# Exits 0 when every check passes, 1 on the first failure, 77 when tmux is not installed.
set -u

name=tmux_short
bin=${1:?usage: tmux_short.sh BIN_FOLDER DATA_FOLDER}
data=${2:?usage: tmux_short.sh BIN_FOLDER DATA_FOLDER}
source "$(dirname "$0")/tmux_lib.sh"

cp "$data"/STUDY12.CSV "$work"/
# Every text must show somewhere on the screen at once.
shows() {
  local t
  for t in "$@"; do wait_for "$t"; done
}
run() {  # session program [arguments]
  local session=$1
  shift
  start_session "$session" 80 24 \
    "exec env -u SUITE_DISPLAY -u SUITE_GRAPHICS LANG=C.UTF-8 SUITE_PRINTER=LPT1.PRN SUITE_DATE=01-31-2026 $*"
}

step="the home menu"
run road "'$bin/QCHOME'"
shows "HOME MENU" "1. Designed experiments" "2. Statistical process control" "<Esc> Exit"
expect_row 24 "╚$(printf '═%.0s' $(seq 78))"

step="the data manager"
keys 2 Enter
shows "DATA MANAGER" "STUDY FILES:" "1. STUDY12.CSV" "Enter Study:" "<Esc> Exit     <F2> Back"
keys 7 Enter
shows "ENTER A STUDY FROM 1 TO 1"
keys 1 Enter
wait_for "Enter Characteristic"
keys 1 Enter

step="the report program's menu"
shows "REPORT SELECTION" "1. DATA TABLE" "8. BATCH REPORTING" "<P> To Print Reports" \
  "<F2> EXIT   <F10> QUICK EXIT"

step="a chart"
keys 2 Enter
wait_for "SCALE SELECTION"
keys Enter
shows "X BAR CHART" "R CHART" "UCL =25.019" "** CONTROL LIMITS CALCULATED **" "SAMPLE SIZE:  5" \
  "NO.     1  - NO.    25" "01-05-2026 - 01-30-2026" "DATE: 01-31-2026"

step="the findings"
keys F
shows "<PGDN> NEXT PAGE  <PGUP> PREVIOUS PAGE  <P> PRINT  <F2> BACK TO THE CHART"
keys F2
wait_for "X BAR CHART"

step="a printout's note on row 25"
keys N
shows "PRINTED: LPT1-0001.png"
wait_for "REPORT SELECTION"

step="the capability module"
keys Escape 4 Enter
wait_for "CELL"
keys Enter Enter
shows "HISTOGRAM" "CLASS FREQ. FROM      TO     MIDVALUE" "10 CELLS, AUTOMATIC CELLS,  114 READINGS" \
  "<P> PRINT SCREEN   <F2> EXIT"
keys F2
wait_for "REPORT SELECTION"

step="the plot routines"
keys 7 Enter
shows "PLOT ROUTINES" "SELECT OUTPUT:" "2) PRINTER"

step="a test program's pages"
run test "'$bin/MEANONE'"
shows "PROCESS:" "<F1> Info." "<F9> ---         <F10> Print"
keys F5
shows "<F4>  Retrieve" "<F6>  Save"
keys x
shows "Only numeric values can be entered here. Please re-enter."
# The message takes the line of the frame's bottom, the keys' panel stays whole above it.
expect_row 24 "           Only numeric values can be entered here. Please re-enter."
row 23 | grep -qF "<F9> ---         <F10> Print" || fail "row 24 of the page is not on line 23"

step="no notice and no request to resize"
screen | grep -qF "Please enlarge" && fail "the notice showed"

echo "$name: all checks passed"
