#!/bin/bash
# Installs the Debian 12 packages the build, the tests and the demo need,
# skipping those already present, and generates the Czech locale the
# programs' tests run under (cs_CZ.UTF-8). Run as root or with sudo available;
# a second run changes nothing.
set -euo pipefail

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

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
  # locales: the Czech locale of the hotel's workstations, for the tests.
  locales
  # debootstrap: the tests' Firebird 4.0 server comes from Debian 13's
  # packages in a chroot (tests/server/firebird4-chroot.sh).
  debootstrap
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The hotel's workstations run under the Czech locale: the tests of the
# programs run under it as well as under C.UTF-8, and fail without it.
if ! locale -a 2>/dev/null | grep -qix 'cs_CZ\.utf-\?8'; then
  echo "Generating the locale cs_CZ.UTF-8"
  if grep -q '^# *cs_CZ\.UTF-8 UTF-8' /etc/locale.gen; then
    $sudo sed -i 's/^# *\(cs_CZ\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^cs_CZ\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'cs_CZ.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen
fi
