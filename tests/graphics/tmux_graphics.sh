#!/usr/bin/env bash
# Smoke test of the graphics screen in a real terminal without sixel graphics: GRAPHDEMO in a
# detached 80 x 25 tmux session shows its chart as characters and braille, goes back to text
# mode, and leaves the terminal clean on Esc and on Ctrl-C.
#
#   tests/graphics/tmux_graphics.sh GRAPHDEMO_PATH
#
# Exits 0 when every check passes, 1 on the first failure, 77 when tmux is not installed.
set -u

demo=${1:?usage: tmux_graphics.sh GRAPHDEMO_PATH}
demo=$(realpath "$demo" 2>/dev/null) && [ -x "$demo" ] || { echo "tmux_graphics: $demo is missing" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux_graphics: tmux is not installed, skipped" >&2; exit 77; }
timeout=${SMOKE_TIMEOUT:-15}

work=$(mktemp -d "${TMPDIR:-/tmp}/tmux_graphics.XXXXXX")
conf="$work/tmux.conf"
step="start"
tm() { tmux -u -S "$work/tmux.sock" -f "$conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
cat >"$conf" <<'CONF'
set -g status off
set -g remain-on-exit on
set -g default-terminal xterm-256color
CONF

screen() { tm capture-pane -p -t g; }
fail() {
  echo "tmux_graphics: FAILED at '$step': $*" >&2
  screen >&2
  exit 1
}
wait_for() {
  local deadline=$((SECONDS + timeout))
  while ((SECONDS <= deadline)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "\"$1\" did not appear within ${timeout} s"
}
wait_dead() {
  local deadline=$((SECONDS + timeout))
  until [ "$(tm display -p -t g '#{pane_dead}')" = 1 ]; do
    ((SECONDS <= deadline)) || fail "the program did not end"
    sleep 0.05
  done
  [ "$(tm display -p -t g '#{alternate_on}')" = 0 ] || fail "the terminal was left on the program's screen"
}
braille() { screen | grep -q $'\xe2\xa0\|\xe2\xa1\|\xe2\xa2\|\xe2\xa3'; }
start() {
  tm respawn-pane -k -t g "exec env -u SUITE_DISPLAY -u SUITE_GRAPHICS LANG=C.UTF-8 '$demo'" ||
    fail "cannot start GRAPHDEMO"
  wait_for "GRAPHDEMO text screen"
}

step="GRAPHDEMO starts"
tm new-session -d -x 80 -y 25 -s g -c "$work" "sleep 100" || fail "tmux could not start a session"
start

step="the chart as cells"
tm send-keys -t g C
wait_for "X BAR CHART"
screen | sed -n 3p | LC_ALL=C.UTF-8 grep -q '^.\{18\}X BAR CHART' || fail "row 3 does not read X BAR CHART at column 19"
screen | sed -n 5p | grep -qF "UCL = 12.5" || fail "row 5 has no UCL label"
braille || fail "the lines do not show as braille"

step="centred in a larger terminal"
tm resize-window -t g -x 100 -y 30
deadline=$((SECONDS + timeout))
until screen | sed -n 5p | LC_ALL=C.UTF-8 grep -q '^.\{28\}X BAR CHART'; do
  ((SECONDS <= deadline)) || fail "row 3 of the chart is not on line 5 from column 29"
  sleep 0.05
done
tm resize-window -t g -x 80 -y 25

step="back to text mode"
tm send-keys -t g T
wait_for "BACK IN TEXT MODE"
sleep 0.2
braille && fail "braille is left on the text screen"

step="Esc ends cleanly"
tm send-keys -t g Escape
wait_dead

step="Ctrl-C on the graphics screen"
start
tm send-keys -t g C
wait_for "X BAR CHART"
tm send-keys -t g C-c
wait_dead

echo "tmux_graphics: all checks passed"
