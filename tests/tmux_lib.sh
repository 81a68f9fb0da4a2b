# Helpers of the tmux tests (sourced): a private tmux server in a temporary folder, a detached
# session of exactly the size asked, waits that settle on a loaded machine, and failures that
# show the screen. The sourcing script sets `name` (for messages) before sourcing and `target`
# (the session the checks look at) before using the checks; `step` names the check under way.
#
# Needs: bin (the program folder). Sets: work (the temporary folder), timeout.

command -v tmux >/dev/null || { echo "$name: tmux is not installed, skipped" >&2; exit 77; }

timeout=${SMOKE_TIMEOUT:-15}
work=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
conf="$work/tmux.conf"
step="start"
target=smoke

tm() { tmux -u -S "$work/tmux.sock" -f "$conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# No status line, so that the pane is the whole window; the pane stays after the program ends.
cat >"$conf" <<'CONF'
set -g status off
set -g remain-on-exit on
set -g default-terminal xterm-256color
CONF

screen() { tm capture-pane -p -t "$target"; }
row() { screen | sed -n "${1}p"; }
# A row with its colours and attributes as escape sequences.
row_attrs() { tm capture-pane -e -p -t "$target" | sed -n "${1}p"; }
pane() { tm display -p -t "$target" "$1"; }

fail() {
  echo "$name: FAILED at '$step': $*" >&2
  echo "--- screen ---" >&2
  screen >&2
  echo "--------------" >&2
  exit 1
}

# Starts a detached session of the given size running a shell command in the work folder.
start_session() {  # session columns rows command
  tm new-session -d -x "$2" -y "$3" -s "$1" -c "$work" "$4" || fail "tmux could not start a session"
  target=$1
}

# Waits until the screen shows the text; fails when it does not in time or the program ended.
wait_for() {
  local deadline=$((SECONDS + timeout))
  while ((SECONDS <= deadline)); do
    screen | grep -qF -- "$1" && return 0
    if [ "$(pane '#{pane_dead}')" = 1 ]; then
      screen | grep -qF -- "$1" && return 0
      fail "the program ended (status $(pane '#{pane_dead_status}')) before showing \"$1\""
    fi
    sleep 0.05
  done
  fail "\"$1\" did not appear within ${timeout} s"
}

# Waits until the text is gone from the screen.
wait_gone() {
  local deadline=$((SECONDS + timeout))
  while ((SECONDS <= deadline)); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.05
  done
  fail "\"$1\" stayed on the screen for ${timeout} s"
}

# Waits until the program in the pane has ended.
wait_dead() {
  local deadline=$((SECONDS + timeout))
  until [ "$(pane '#{pane_dead}')" = 1 ]; do
    ((SECONDS <= deadline)) || fail "the program did not end within ${timeout} s"
    sleep 0.05
  done
}

# Waits until a file exists and is not empty.
wait_file() {
  local deadline=$((SECONDS + timeout))
  until [ -s "$1" ]; do
    ((SECONDS <= deadline)) || fail "$1 was not written within ${timeout} s"
    sleep 0.05
  done
}

# Sends tmux key names one by one, leaving the decoder time to see a lone Esc as Esc.
keys() {
  for k in "$@"; do
    tm send-keys -t "$target" "$k"
    sleep 0.15
  done
}

# The checks wait for the screen to settle: on a loaded machine a redraw may lag the keys.
expect_row() {
  local got deadline=$((SECONDS + timeout))
  while :; do
    got=$(row "$1")
    [ "$got" = "$2" ] && return 0
    ((SECONDS <= deadline)) || fail "row $1 is \"$got\", expected \"$2\""
    sleep 0.05
  done
}

expect_cursor() {
  local got deadline=$((SECONDS + timeout))
  while :; do
    got=$(pane '#{cursor_y},#{cursor_x}')
    [ "$got" = "$1" ] && return 0
    ((SECONDS <= deadline)) || fail "the cursor is at (row,col from 0) $got, expected $1"
    sleep 0.05
  done
}
