#!/usr/bin/env bash
# Starts the standalone application against a private JACK dummy server, as on a machine without a sound card,
# records its outputs and checks what it played. Usage: standalone_on_jack.sh <app> <work folder>
set -euo pipefail

app="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work/home"

export JACK_DEFAULT_SERVER="tinkerbeat-test-$$"
export HOME="$work/home"

# The application (with its virtual display) and the server each run in a process group of their own, so that
# stopping a group stops everything it started. The application goes first and is waited for: a server stopped
# while a client is still attached can die without unregistering, and a machine holds only eight servers.
stop_group() {
  local pid="$1"
  kill -- "-$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do kill -0 -- "-$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  [ -n "${app_pid:-}" ] && stop_group "$app_pid"
  [ -n "${jack_pid:-}" ] && stop_group "$jack_pid"
  return 0
}
trap cleanup EXIT

setsid jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 512 >"$work/jackd.log" 2>&1 &
jack_pid=$!
for _ in $(seq 1 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done

if [ -n "${DISPLAY:-}" ]; then
  setsid "$app" >"$work/app.log" 2>&1 &
else
  setsid xvfb-run -a "$app" >"$work/app.log" 2>&1 &
fi
app_pid=$!

# The application opens its JACK client and connects it to the server's playback ports by itself.
for _ in $(seq 1 200); do
  jack_lsp -c 2>/dev/null | grep -q "Tinkerbeat:out_1" && break
  sleep 0.1
done
connections=$(jack_lsp -c)
echo "$connections" | grep -A2 "^Tinkerbeat:out_1" | grep -q "system:playback_1" \
  || { echo "the application's outputs are not connected:"; echo "$connections"; exit 1; }

jack_capture --daemon -b 16 -d 2 -p Tinkerbeat:out_1 -p Tinkerbeat:out_2 "$work/capture.wav"

python3 - "$work/capture.wav" <<'PY'
import array, sys, wave
with wave.open(sys.argv[1]) as w:
    frames = w.getnframes()
    samples = array.array("h", w.readframes(frames))
seconds = frames / 44100.0
peak = max((abs(s) for s in samples), default=0)
print(f"recorded {seconds:.2f} s from the standalone, peak {peak}")
# The transport has not been started: the machine is silent, but its audio callbacks ran for the whole take.
if seconds < 1.5:
    sys.exit("the standalone delivered too little audio through JACK")
if peak != 0:
    sys.exit("the standalone made sound with its transport stopped")
PY
