#!/usr/bin/env bash
# Sets up, builds and starts the standalone application. On a desktop its window opens there. Without a display
# it keeps running under Xvfb, where no one sees it but its audio still plays; without a sound card it plays into
# a JACK dummy server, so that its transport really runs. Ctrl-C quits it, and stops the server it started.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh Tinkerbeat_Standalone

app=build/Tinkerbeat_artefacts/Release/Standalone/Tinkerbeat
source scripts/jack-dummy.sh
start_jack_dummy_if_no_sound_card
trap stop_started_jack_dummy EXIT

if [ -z "${DISPLAY:-}" ]; then
  echo "No display: Tinkerbeat runs under Xvfb (Ctrl-C quits it)."
  xvfb-run -a -s "-screen 0 1600x1000x24" "$app"
else
  "$app"
fi
