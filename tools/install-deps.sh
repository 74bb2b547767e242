#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent and non-interactive: packages already present are skipped.
set -euo pipefail
packages=(
  cmake ninja-build ccache g++ clang python3 pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev libopencv-dev
  mingw-w64 wine wine64 xvfb xauth x11-utils xdotool imagemagick fonts-wqy-microhei
  stress-ng  # the competing load of tools/under-load.sh
  chromium  # renders orvo-report's page in its test
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Debian's mingw-w64 defaults to the win32 thread model; we build with the
# posix one (named compilers in the toolchain file), nothing to switch here.
