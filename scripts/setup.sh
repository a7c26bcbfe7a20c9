#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmark and the
# standalone application need. Idempotent and non-interactive; run as root.
# With --fuzz it also installs what fuzzing needs: clang and its fuzzer runtime (scripts/fuzz.sh asks for them).
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git python3
  # the framework (JUCE 7 with its VST3 SDK)
  juce-modules-source
  # what JUCE's modules link on Linux
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev
  libxrender-dev libfreetype-dev libfontconfig1-dev libasound2-dev
  # codecs that Debian's JUCE leaves to the system
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  # tests
  libgtest-dev
  # a display and a sound server for the standalone on headless machines
  xvfb xauth jackd2 libjack-jackd2-dev jack-capture
  # clicks the standalone's real window in its end-to-end test
  xdotool
  # fonts for drawing the editor on machines without a desktop
  fonts-dejavu-core
)

if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # jackd2 asks about real-time priority at install time; answer it up front.
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $sudo debconf-set-selections
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
