#!/usr/bin/env bash
# Sets up, builds and starts the standalone application. Without a display it runs under Xvfb; without a
# sound card it plays into a JACK dummy server, so that its transport really runs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh Tinkerbeat_Standalone

app=build/Tinkerbeat_artefacts/Release/Standalone/Tinkerbeat
source scripts/jack-dummy.sh
start_jack_dummy_if_no_sound_card

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$app"
else
  exec "$app"
fi
