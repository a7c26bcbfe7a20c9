# Sourced by the run and test scripts: starts a JACK server on the dummy backend when the machine has no
# sound card and no JACK server is running, so that audio callbacks (and the transport) still happen.

start_jack_dummy_if_no_sound_card() {
  if [ -d /dev/snd ] && ls /dev/snd/pcm* >/dev/null 2>&1; then
    return 0
  fi
  if jack_lsp >/dev/null 2>&1; then
    return 0
  fi
  jackd --no-realtime -d dummy -r 44100 -p 512 >/tmp/tinkerbeat-jackd.log 2>&1 &
  for _ in $(seq 1 50); do
    jack_lsp >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "warning: the JACK dummy server did not start; see /tmp/tinkerbeat-jackd.log" >&2
}
