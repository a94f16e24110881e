#!/usr/bin/env bash
# Builds the posix target and opens Quorvex on the current X display.
# Meant for root on Debian 12: installs what the posix build needs if it is
# missing. The firewall it changes is the POSIX stand-in's rule store
# ($FWSTORE_PATH, default /var/lib/fwstore/rules.db).
set -euo pipefail
cd "$(dirname "$0")"

if [[ -z ${DISPLAY:-} ]]; then
  cat >&2 <<'TEXT'
run.sh: there is no X display (DISPLAY is not set), so the window cannot open.
Run it inside a desktop session, over ssh -X, or on a virtual display:
    xvfb-run -a ./run.sh
TEXT
  exit 1
fi

./test.sh --install-only posix
cmake --preset posix >/dev/null

# fwstore shows what the window did to the rule store (see README.md).
cmake --build build/posix -j2 --target Quorvex fwstore
exec build/posix/bin/Quorvex
