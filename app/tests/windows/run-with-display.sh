#!/bin/sh
# Runs a command with an X display: the caller's $DISPLAY, or an Xvfb of our
# own on a free display number. Afterwards turns the BMP screenshots in the
# given folder into PNG (ImageMagick), keeping the command's exit status.
# usage: run-with-display.sh SCREENSHOT_DIR COMMAND [ARG...]
# $QUORVEX_WINESERVER, when set, is waited for before an own Xvfb stops.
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

"$@"
status=$?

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
