#!/usr/bin/env bash
# Smoke test of the terminal backend: runs STATHUB on a real terminal (a detached 80 x 25 tmux
# session with TERM=xterm-256color), types at it and reads the screen back.
#
#   tests/tmux_smoke.sh BIN_FOLDER
#
# Exits 0 when every check passes, 1 with a message on the first failure, 77 when tmux is not
# installed (ctest counts that as skipped). The tmux server and the working folder are always
# removed. SMOKE_TIMEOUT (seconds, default 5) bounds each wait.
set -u

bin=${1:?usage: tmux_smoke.sh BIN_FOLDER}
bin=$(cd "$bin" 2>/dev/null && pwd) || { echo "tmux_smoke: no folder $1" >&2; exit 1; }
[ -x "$bin/STATHUB" ] || { echo "tmux_smoke: $bin/STATHUB is missing" >&2; exit 1; }
name=tmux_smoke
. "$(dirname "$0")/tmux_lib.sh"

hline=$(printf '═%.0s' $(seq 78))
# Row 8: the prompt at column 25, the one-character field at column 43.
field_row() { printf '║%23sEnter Selection:  %s%36s║' '' "$1" ''; }

step="STATHUB starts"
start_session smoke 80 25 "exec env -u SUITE_DISPLAY TERM=xterm-256color '$bin/STATHUB'"
[ "$(tm display -p -t smoke '#{pane_width}x#{pane_height}')" = 80x25 ] ||
  fail "the pane is $(tm display -p -t smoke '#{pane_width}x#{pane_height}'), not 80x25"
wait_for "MAIN MENU"

step="menu screen"
expect_row 1 "╔${hline}╗"
expect_row 2 "$(printf '║%20s%s%23s║' '' 'Designed Experiments      MAIN MENU' '')"
expect_row 4 "╠${hline}╣"
expect_row 22 "╠${hline}╣"
expect_row 24 "╚${hline}"
for text in "1. Tests of significance" "2. Designed Experiments (Factors)" \
  "3. Translation Routines" "<Esc> Exit"; do
  screen | grep -qF -- "$text" || fail "\"$text\" is not on the menu"
done
expect_row 8 "$(field_row ■)"
expect_cursor "7,42"
# Colours: the menu entries white on light blue, the frame light green on black.
tm capture-pane -e -p -t smoke | sed -n 10p | grep -q '104m' || fail "row 10 is not on light blue"
tm capture-pane -e -p -t smoke | sed -n 1p | grep -q '92m' || fail "the frame is not light green"

step="ignored keys"
keys 4 a F5 Up PageDown Enter
expect_row 8 "$(field_row ■)"
expect_cursor "7,42"

step="digits in the field"
keys 2
expect_row 8 "$(field_row 2)"
keys 3
expect_row 8 "$(field_row 3)"
expect_cursor "7,42"

step="terminal too small"
tm resize-window -t smoke -x 70 -y 20
wait_for "Please enlarge the terminal to 80 x 25 (now 70 x 20)"
tm resize-window -t smoke -x 80 -y 25
wait_for "MAIN MENU"
expect_row 1 "╔${hline}╗"
expect_row 8 "$(field_row 3)"

step="Esc hands off to QCHOME"
# The selection is "3" now and would start DIFLOAD; STATHUB starts afresh for the Esc path.
tm respawn-pane -k -t smoke "exec env -u SUITE_DISPLAY TERM=xterm-256color '$bin/STATHUB'"
wait_for "MAIN MENU"
expect_row 8 "$(field_row ■)"
keys Escape
wait_for "HOME MENU"
wait_gone "MAIN MENU"

step="QCHOME hands back to STATHUB"
keys 1
wait_for "MAIN MENU"
expect_row 1 "╔${hline}╗"
expect_cursor "7,42"

step="choice 1 starts TESTPICK"
keys 1 Enter
wait_gone "MAIN MENU"
sleep 0.3
[ "$(tm display -p -t smoke '#{pane_dead}')" = 1 ] && fail "the program ended after choice 1"
keys Escape
wait_for "MAIN MENU"

step="choice 2 starts FACTORS, Esc and Y go back"
keys 2 Enter
wait_for "EXPERIMENT INFORMATION"
keys Escape
wait_for "Confirm Exit (Y/N) ?"
keys Y
wait_for "MAIN MENU"

step="leaving the suite"
keys Escape
wait_for "HOME MENU"
keys Escape
deadline=$((SECONDS + timeout))
until [ "$(tm display -p -t smoke '#{pane_dead}')" = 1 ]; do
  ((SECONDS <= deadline)) || fail "QCHOME did not end on Esc"
  sleep 0.05
done
# (The exit status itself is checked by the headless tests: tmux does not always record it.)
[ "$(tm display -p -t smoke '#{alternate_on}')" = 0 ] ||
  fail "the terminal was left on the program's screen"

echo "tmux_smoke: all checks passed"
