#!/usr/bin/env bash
# Installs what is missing, builds, and opens the wizard.
set -euo pipefail
cd "$(dirname "$0")"
scripts/dependencias.sh
# Only what it opens: the window and the demo maker. ./test.sh builds the rest.
scripts/compila.sh conversor conversor-demo
# The first time, a small demo company with its target database, and the
# window's settings pointed at them: step 2 can be pressed at once.
if [ ! -d demo ]; then
  if ! build/tools/conversor-demo --tudo "$PWD/demo"; then
    rm -rf demo
    exit 1
  fi
  build/tools/conversor-demo --definicoes "sqlite:$PWD/demo/servidor" "$PWD/demo/dbf"
fi
exec build/src/app/conversor "$@"
