#!/bin/sh
# Runs a command with an X display: the caller's $DISPLAY, or an Xvfb of our
# own on a free display number. Afterwards turns the BMP screenshots in the
# given folder into PNG (ImageMagick), keeping the command's exit status.
# usage: run-with-display.sh SCREENSHOT_DIR COMMAND [ARG...]
# $QUORVEX_WINESERVER, when set, is waited for before an own Xvfb stops;
# with $QUORVEX_WINE_LOADER too, Wine's desktop is made ready first (below).
screenshots=$1
shift

xvfb_pid=
if [ -z "$DISPLAY" ]; then
  n=99
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  tries=0
  until [ -e "/tmp/.X11-unix/X$n" ] || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
fi

# Under Wine ($QUORVEX_WINE_LOADER and $QUORVEX_WINESERVER set, with
# $WINEPREFIX): the session is started here and its desktop made ready before
# the command runs. A Wine process that creates a window waits only 10 s for
# the desktop process (explorer) of a new session; on a loaded machine the
# desktop may take longer, and a process that gave up on it can make no
# window at all. The server is kept running until the command has ended, so
# the desktop stays, and is ended then.
session=
if [ -n "$QUORVEX_WINE_LOADER" ] && [ -n "$QUORVEX_WINESERVER" ] && [ -n "$WINEPREFIX" ]; then
  "$QUORVEX_WINESERVER" -w
  "$QUORVEX_WINESERVER" -p
  session=started
  # Starts the desktop; being the first process of the session, it also has
  # wineboot finish with the prefix first. It stays until the end.
  set -a
  . "$(dirname "$0")/../../../cmake/wine.env"
  set +a
  "$QUORVEX_WINE_LOADER" explorer.exe /desktop >/dev/null 2>&1 &
  # The desktop is ready once its window, drawn by this prefix's explorer,
  # is on the display.
  ready=
  tries=0
  while [ -z "$ready" ] && [ $tries -lt 600 ]; do
    for window in $(xwininfo -root -children 2>/dev/null | awk '/ - Wine desktop"/ {print $1}'); do
      pid=$(xprop -id "$window" _NET_WM_PID 2>/dev/null | awk '{print $3}')
      [ -n "$pid" ] || continue
      if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then ready=yes; fi
    done
    [ -n "$ready" ] || { sleep 0.5; tries=$((tries + 1)); }
  done
  if [ -z "$ready" ]; then
    echo "run-with-display.sh: Wine's desktop for $WINEPREFIX did not appear within 300 s" >&2
  fi
fi

"$@"
status=$?

if [ -n "$session" ]; then "$QUORVEX_WINESERVER" -k; fi

if [ -n "$xvfb_pid" ]; then
  # Let Wine's own processes (the desktop window) end while their display
  # is still there.
  if [ -n "$QUORVEX_WINESERVER" ]; then timeout 60 "$QUORVEX_WINESERVER" -w; fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
fi

if command -v convert >/dev/null 2>&1 && [ -d "$screenshots" ]; then
  for bmp in "$screenshots"/*.bmp; do
    [ -e "$bmp" ] || continue
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
fi
exit $status
