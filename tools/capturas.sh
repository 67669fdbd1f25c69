#!/usr/bin/env bash
# Remakes the README's pictures of the window: a fresh demo company, its
# conversion in the real window offscreen, one PNG a page in docs/imagens/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh
scripts/compila.sh conversor-demo conversor-capturas
# A fixed folder, so that the pictures show the same paths every time.
# Only a folder this script made is removed.
pasta=/tmp/conversor-demo
if [ -e "$pasta" ] && [ ! -f "$pasta/.capturas" ]; then
  echo "$pasta já existe e não foi feita por este script: apague-a ou mude-a de sítio." >&2
  exit 1
fi
rm -rf "$pasta"
trap 'rm -rf "$pasta"' EXIT
build/tools/conversor-demo --tudo "$pasta" >/dev/null
touch "$pasta/.capturas"
QT_QPA_PLATFORM=offscreen build/tools/conversor-capturas "$pasta" docs/imagens
du -ch docs/imagens/*.png | tail -1
