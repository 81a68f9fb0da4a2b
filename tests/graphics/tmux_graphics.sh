#!/usr/bin/env bash
# Smoke test of the graphics screen in a real terminal without sixel graphics: GRAPHDEMO in a
# detached tmux session shows its chart as characters and braille (centred in a larger terminal),
# goes back to text mode, and leaves the terminal clean on Esc and on Ctrl-C.
#
#   tests/graphics/tmux_graphics.sh GRAPHDEMO_PATH
#
# Exits 0 when every check passes, 1 on the first failure, 77 when tmux is not installed.
set -u

name=tmux_graphics
demo=${1:?usage: tmux_graphics.sh GRAPHDEMO_PATH}
demo=$(realpath "$demo" 2>/dev/null) && [ -x "$demo" ] ||
  { echo "$name: $1 is missing" >&2; exit 1; }
bin=$(dirname "$demo")
source "$(dirname "$0")/../tmux_lib.sh"

braille() { screen | grep -q $'\xe2\xa0\|\xe2\xa1\|\xe2\xa2\|\xe2\xa3'; }
# Waits until line $1 reads $2 from column $3 (columns counted as characters).
expect_at() {
  local deadline=$((SECONDS + timeout))
  until row "$1" | LC_ALL=C.UTF-8 grep -qF -- "$2" &&
    row "$1" | LC_ALL=C.UTF-8 grep -q "^.\{$(($3 - 1))\}$2"; do
    ((SECONDS <= deadline)) || fail "line $1 does not read \"$2\" from column $3"
    sleep 0.05
  done
}
start_demo() {
  tm respawn-pane -k -t "$target" \
    "exec env -u SUITE_DISPLAY -u SUITE_GRAPHICS -u TMUX LANG=C.UTF-8 '$demo'" ||
    fail "cannot start GRAPHDEMO"
  wait_for "GRAPHDEMO text screen"
}
left_clean() {
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "the terminal was left on the program's screen"
}

step="GRAPHDEMO starts"
start_session graphics 80 25 "sleep 100"
start_demo

step="the chart as cells"
keys C
wait_for "X BAR CHART"
expect_at 3 "X BAR CHART" 19
expect_at 5 "UCL = 12.5" 42
braille || fail "the lines do not show as braille"

step="centred in a larger terminal"
tm resize-window -t "$target" -x 100 -y 30
expect_at 5 "X BAR CHART" 29
tm resize-window -t "$target" -x 80 -y 25
expect_at 3 "X BAR CHART" 19

step="back to text mode"
keys T
wait_for "BACK IN TEXT MODE"
sleep 0.2
braille && fail "braille is left on the text screen"

step="Esc ends cleanly"
keys Escape
wait_dead
left_clean

step="Ctrl-C on the graphics screen"
start_demo
keys C
wait_for "X BAR CHART"
keys C-c
wait_dead
left_clean

echo "$name: all checks passed"
