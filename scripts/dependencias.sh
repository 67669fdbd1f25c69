#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when
# any is missing. One apt-get update first, and only when something is missing.
set -euo pipefail

PACOTES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc qt6-translations-l10n
  libsqlite3-dev sqlite3
  unixodbc-dev tdsodbc
  python3 python3-dbf
  clang libclang-rt-14-dev
  fonts-dejavu-core
)

falta=()
for p in "${PACOTES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    falta+=("$p")
  fi
done

if ((${#falta[@]})); then
  echo "A instalar: ${falta[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${falta[@]}"
fi
