# Sourced by the run script: starts a JACK server on the dummy backend when the machine has no sound card and no
# JACK server is running, so that audio callbacks (and the transport) still happen. The server it starts is
# stopped again by stop_started_jack_dummy.

started_jack_pid=""

start_jack_dummy_if_no_sound_card() {
  if [ -d /dev/snd ] && ls /dev/snd/pcm* >/dev/null 2>&1; then
    return 0
  fi
  if jack_lsp >/dev/null 2>&1; then
    return 0
  fi
  jackd --no-realtime -d dummy -r 44100 -p 512 >/tmp/tinkerbeat-jackd.log 2>&1 &
  started_jack_pid=$!
  for _ in $(seq 1 50); do
    jack_lsp >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "warning: the JACK dummy server did not start; see /tmp/tinkerbeat-jackd.log" >&2
}

stop_started_jack_dummy() {
  [ -n "$started_jack_pid" ] || return 0
  kill "$started_jack_pid" 2>/dev/null || true
  wait "$started_jack_pid" 2>/dev/null || true
}
