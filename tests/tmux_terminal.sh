#!/usr/bin/env bash
# The terminal backend in real terminals (detached tmux sessions): a terminal of 24 lines shows
# the screen, the notice of a smaller one shows once and keys typed meanwhile wait for the screen,
# a larger terminal shows the screen centred, messages meant to stand while work
# happens reach the terminal, hand-offs stay on the program screen, keys typed ahead survive a
# hand-off, fields stay apart on 8-colour terminals, UTF-8 typing, and the plain endings when
# input ends or the terminal goes away. What the programs send to the terminal is logged with
# tmux pipe-pane.
#
#   tests/tmux_terminal.sh BIN_FOLDER
#
# Exits 0 when every check passes, 1 with a message on the first failure, 77 when tmux is not
# installed.
set -u

bin=${1:?usage: tmux_terminal.sh BIN_FOLDER}
bin=$(cd "$bin" 2>/dev/null && pwd) || { echo "tmux_terminal: no folder $1" >&2; exit 1; }
[ -x "$bin/STATHUB" ] || { echo "tmux_terminal: $bin/STATHUB is missing" >&2; exit 1; }
name=tmux_terminal
. "$(dirname "$0")/tmux_lib.sh"

ESC=$'\e'
hline=$(printf '═%.0s' $(seq 78))
field_row() { printf '║%23sEnter Selection:  %s%36s║' '' "$1" ''; }

# Runs a program of the suite in a new session, with what it sends to the terminal logged in
# $work/SESSION.log from its very first byte.
start_logged() {  # session columns rows TERM program
  start_session "$1" "$2" "$3" \
    "until [ -e '$work/$1.go' ]; do sleep 0.02; done; exec env -u SUITE_DISPLAY TERM=$4 '$bin/$5'"
  tm pipe-pane -t "$1" -o "cat >> '$work/$1.log'"
  sleep 0.2
  touch "$work/$1.go"
}
# How often a byte string occurs in a session's log.
count_in_log() { grep -aoF -- "$2" "$work/$1.log" | wc -l; }

step="a terminal of 24 lines shows the screen as it is, without asking to grow"
start_logged short 80 24 xterm-256color STATHUB
wait_for "MAIN MENU"
# Row 25 is empty: the frame's bottom line is the terminal's last.
expect_row 24 "╚$hline"
expect_row 8 "$(field_row ■)"
[ "$(count_in_log short "${ESC}[8;25;80t")" = 0 ] || fail "the terminal was asked to grow"
[ "$(count_in_log short "Please enlarge")" = 0 ] || fail "the notice showed"

step="a small terminal is asked to grow"
start_logged small 80 23 xterm-256color STATHUB
wait_for "Please enlarge the terminal to 80 x 25 (now 80 x 23)"
[ "$(count_in_log small "${ESC}[8;25;80t")" -ge 1 ] || fail "no window-size request was sent"

step="a terminal too narrow is asked to grow without losing rows"
start_logged narrow 70 30 xterm-256color STATHUB
wait_for "Please enlarge the terminal to 80 x 25 (now 70 x 30)"
[ "$(count_in_log narrow "${ESC}[8;30;80t")" -ge 1 ] || fail "no window-size request for 30 x 80"

step="the notice shows once, whole, in a terminal narrower than it"
start_logged tiny 30 10 xterm-256color STATHUB
wait_for "Please enlarge the terminal"
wait_for "80 x 25 (now 30 x 10)"
keys 1 2
sleep 0.3
[ "$(count_in_log tiny "Please enlarge")" = 1 ] || fail "the notice was written $(count_in_log tiny "Please enlarge") times"

target=small
step="keys typed while the notice shows wait for the screen"
keys 1 Enter
sleep 0.5
[ "$(count_in_log small "Please enlarge")" = 1 ] || fail "the notice was written $(count_in_log small "Please enlarge") times"
tm resize-window -t small -x 80 -y 25
wait_for "ENTER CHOICE"

step="centred in a larger terminal"
start_session large 120 40 "exec env -u SUITE_DISPLAY TERM=xterm-256color '$bin/STATHUB'"
wait_for "MAIN MENU"
# (40 - 25) / 2 = 7 rows and (120 - 80) / 2 = 20 columns above and left of the screen.
expect_row 8 "$(printf '%20s╔%s╗' '' "$hline")"
expect_row 15 "$(printf '%20s%s' '' "$(field_row ■)")"
expect_cursor "14,62"
row 7 | grep -q '[^ ]' && fail "row 7, above the screen, is not blank"

step="hand-offs stay on the program screen and show their message"
start_logged hub 80 25 xterm-256color STATHUB
wait_for "MAIN MENU"
keys 1 Enter
wait_for "ENTER CHOICE"
[ "$(count_in_log hub "${ESC}[?1049h")" = 1 ] || fail "the alternate screen was entered again"
[ "$(count_in_log hub "${ESC}[?1049l")" = 0 ] || fail "the alternate screen was left at a hand-off"
[ "$(pane '#{alternate_on}')" = 1 ] || fail "the terminal left the program screen"
[ "$(count_in_log hub "Please Wait")" -ge 1 ] || fail "\"Please Wait\" never reached the terminal"
keys Escape
wait_for "MAIN MENU"
keys Escape
wait_for "HOME MENU"
[ "$(count_in_log hub "${ESC}[?1049l")" = 0 ] || fail "the alternate screen was left at a hand-off"

step="the terminal is given back when the suite ends"
keys Escape
wait_dead
[ "$(count_in_log hub "${ESC}[?1049l")" = 1 ] || fail "the program screen was not left at the end"
[ "$(pane '#{alternate_on}')" = 0 ] || fail "the terminal was left on the program screen"

step="the terminal's modes come back after hand-offs"
start_session modes 80 25 "stty -g >'$work/before'; env -u SUITE_DISPLAY TERM=xterm-256color \
  '$bin/STATHUB'; stty -g >'$work/after'"
wait_for "MAIN MENU"
keys 1 Enter
wait_for "ENTER CHOICE"
keys Escape
wait_for "MAIN MENU"
keys Escape
wait_for "HOME MENU"
keys Escape
wait_file "$work/after"
cmp -s "$work/before" "$work/after" ||
  fail "the modes were $(cat "$work/before") before and $(cat "$work/after") after"

step="keys typed ahead reach the next program"
start_session ahead 80 25 "exec env -u SUITE_DISPLAY TERM=xterm-256color '$bin/STATHUB'"
wait_for "MAIN MENU"
tm send-keys -t ahead 1 Enter 4 Enter
wait_for "TWO MEANS (t')"

step="Ctrl-C gives the terminal back"
keys C-c
wait_dead
[ "$(pane '#{alternate_on}')" = 0 ] || fail "Ctrl-C left the terminal on the program screen"

step="fields stay apart on an 8-colour terminal"
start_session eight 80 25 "exec env -u SUITE_DISPLAY TERM=xterm '$bin/TESTPICK'"
wait_for "ENTER CHOICE"
# The choice field (white on blue) in reverse video, the screen (white on light blue) on blue.
row_attrs 5 | grep -qF "CHOICE: ${ESC}[7m1" || fail "the field is not in reverse video: $(row_attrs 5 | cat -v)"
row_attrs 5 | grep -qF "44m" || fail "the screen is not on blue: $(row_attrs 5 | cat -v)"

step="fields stay apart on a terminal without colours"
start_session plain 80 25 "exec env -u SUITE_DISPLAY TERM=vt100 '$bin/MEANONE'"
wait_for "PROCESS:"
# The process field (white on cyan) in reverse video; the screen around it in plain text.
row_attrs 6 | grep -qF "PROCESS:  ${ESC}[0;7m" || fail "the field is not in reverse video: $(row_attrs 6 | cat -v)"
if row_attrs 6 | grep -qF "7m    PROCESS:"; then fail "the screen is in reverse video: $(row_attrs 6 | cat -v)"; fi

step="UTF-8 typing"
start_session typing 80 25 "exec env -u SUITE_DISPLAY TERM=xterm-256color LANG=C.UTF-8 '$bin/MEANONE'"
wait_for "PROCESS:"
tm send-keys -t typing -l 'µm°€é'
wait_for "PROCESS:  µm°é"

step="a small terminal with no more input"
start_session ended 70 20 "'$bin/STATHUB' </dev/null 2>'$work/ended.err'; echo \$? >'$work/ended.status'"
wait_file "$work/ended.status"
[ "$(cat "$work/ended.status")" = 1 ] || fail "status $(cat "$work/ended.status"), expected 1"
grep -qF "STATHUB: the keyboard input has ended; the program ends" "$work/ended.err" ||
  fail "standard error: $(cat "$work/ended.err")"

step="the terminal goes away while SIGHUP is ignored"
start_session gone 80 25 \
  "trap '' HUP; env -u SUITE_DISPLAY TERM=xterm-256color '$bin/MEANONE' 2>'$work/gone.err'; echo \$? >'$work/gone.status'"
wait_for "PROCESS:"
tm kill-pane -t gone
wait_file "$work/gone.status"
[ "$(cat "$work/gone.status")" = 1 ] || fail "status $(cat "$work/gone.status"), expected 1"
grep -qF "MEANONE: the terminal is gone; the program ends" "$work/gone.err" ||
  fail "standard error: $(cat "$work/gone.err")"

echo "tmux_terminal: all checks passed"
