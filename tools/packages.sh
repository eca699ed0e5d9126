#!/bin/bash
# Installs the Debian 12 packages the build, the tests and the demo need,
# skipping those already present. Run as root or with sudo available.
set -euo pipefail

# firebird3.0-server-core is the engine, embedded as well, with its character
# sets (intl/libfbintl.so and, through firebird3.0-common, fbintl.conf): the
# substitute hotel is a WIN1250 database. firebird-dev brings fb_config, which
# tells the test server where they are. iconv (libc-bin) is always there.
packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-common firebird3.0-server firebird3.0-utils
  libgtest-dev googletest
  fonts-dejavu-core fonts-wine
  clang-14 libclang-rt-14-dev
  mandoc
  # faketime: the fleet test's second server runs with its clock in 2012.
  faketime
  # The fleet test checks each report.json against the schema of docs/fleet.md.
  python3 python3-jsonschema
  # xvfb, xdotool: a display for the test of a box in an unattended run.
  xvfb xdotool
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
