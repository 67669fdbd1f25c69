#!/usr/bin/env bash
# Installs what is missing, builds, and opens the wizard.
set -euo pipefail
cd "$(dirname "$0")"
scripts/dependencias.sh
scripts/compila.sh
exec build/src/app/conversor "$@"
