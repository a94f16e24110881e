#!/usr/bin/env bash
# Builds the posix target and runs Quorvex.
#
#   ./run.sh                    opens the window on the current X display
#                               ($DISPLAY) and runs until it is closed
#   ./run.sh --screenshot FILE  starts Quorvex on the current display, or on a
#                               virtual one of its own when there is none,
#                               writes a PNG picture of its window to FILE
#                               and closes it again
#
# Meant for root on Debian 12: installs what the posix build and the window
# need if it is missing (the Tahoma the window is drawn with comes from
# Debian's fonts-wine; xvfb-run, Xvfb and the picture tools for a machine
# without a screen). The firewall it changes is the POSIX stand-in's rule
# store ($FWSTORE_PATH, default /var/lib/fwstore/rules.db; see README.md).
set -euo pipefail
started_in=$PWD

readonly caption='Velmora - Allow or Block through firewall'
readonly program=build/posix/bin/Quorvex

usage() {
  echo "usage: ./run.sh [--screenshot FILE]" >&2
  exit 2
}

screenshot=
case $# in
  0) ;;
  2) [[ $1 == --screenshot && -n $2 ]] || usage
     # FILE names a place as seen from where run.sh was started.
     screenshot=$2
     [[ $screenshot == /* ]] || screenshot=$started_in/$screenshot ;;
  *) usage ;;
esac
cd "$(dirname "$0")"

./test.sh --install-only posix
cmake --preset posix >/dev/null
# fwstore shows what the window did to the rule store (see README.md).
cmake --build build/posix -j2 --target Quorvex fwstore

# The id of Quorvex's main window once it is shown, within about 20 s.
wait_for_window() {
  local id tries
  for tries in $(seq 200); do
    id=$(xwininfo -name "$caption" 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
    if [[ -n $id ]] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
    if ! kill -0 "$1" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# What --screenshot started, stopped however it ends.
xvfb_pid=
quorvex_pid=
holder_pid=
number_file=
stop_started() {
  local pid
  for pid in $quorvex_pid $holder_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [[ -n $number_file ]]; then
    rm -f "$number_file"
  fi
}

take_screenshot() {
  local file=$1 status=0
  trap stop_started EXIT
  if [[ -z ${DISPLAY:-} ]]; then
    number_file=$(mktemp)
    # A virtual display of our own: Xvfb picks a free number and writes it.
    # -noreset: the looks for the window come and go as clients of their own,
    # and each one leaving would otherwise reset the server under Quorvex.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    local tries
    for tries in $(seq 100); do
      [[ -s $number_file ]] && break
      sleep 0.1
    done
    [[ -s $number_file ]] || { echo "run.sh: Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
  else
    # A client that stays connected while the window is looked for: on a
    # server that resets when its last client leaves (as xvfb-run's does),
    # each look ending would otherwise reset it under Quorvex.
    xprop -root -spy >/dev/null 2>&1 &
    holder_pid=$!
  fi
  "$program" &
  quorvex_pid=$!
  local window
  if ! window=$(wait_for_window "$quorvex_pid"); then
    echo "run.sh: Quorvex's window did not appear on display $DISPLAY" >&2
    return 1
  fi
  sleep 1  # until the window has drawn itself
  import -window "$window" "png:$file" || status=$?
  if ((status == 0)); then
    echo "run.sh: wrote a picture of Quorvex's window to $file"
  fi
  return "$status"
}

if [[ -n $screenshot ]]; then
  take_screenshot "$screenshot"
  exit
fi

if [[ -z ${DISPLAY:-} ]]; then
  cat >&2 <<'TEXT'
run.sh: Quorvex is built, but there is no X display (DISPLAY is not set), so
its window cannot open. Run it inside a desktop session or over ssh -X, or:
    xvfb-run -a ./run.sh            on a virtual display (runs until stopped)
    ./run.sh --screenshot shot.png  a picture of the window, then it ends
TEXT
  exit 1
fi

cat >&2 <<TEXT
run.sh: Quorvex runs on display $DISPLAY as process $$.
  Stop it: close its window, press Ctrl+C here, or: kill $$
  See it (from another shell, e.g. on a virtual display):
    DISPLAY=$DISPLAY XAUTHORITY=${XAUTHORITY:-~/.Xauthority} import -window root shot.png
TEXT
exec "$program"
