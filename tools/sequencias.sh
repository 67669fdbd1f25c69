#!/usr/bin/env bash
# Runs the random sequences of step-3 presses of tests/e2e/tst_sequencias.cpp
# for the seeds FROM to TO (1 to 100 when not given), and prints the first
# sequence that fails, with its presses and what differed; exits 1 then.
#
#   tools/sequencias.sh [FROM [TO]]
set -euo pipefail
cd "$(dirname "$0")/.."
de=${1:-1}
ate=${2:-$de}
if [ $# -eq 0 ]; then ate=100; fi
scripts/compila.sh tst_sequencias conversor-passo3 conversor-demo >/dev/null
export QT_QPA_PLATFORM=offscreen
# Twenty seeds a process, each process given an hour before the test's
# watchdog ends it.
export QTEST_FUNCTION_TIMEOUT=3600000
for ((inicio = de; inicio <= ate; inicio += 20)); do
  fim=$((inicio + 19 < ate ? inicio + 19 : ate))
  saida=$(CONVERSOR_SEMENTES="$inicio-$fim" build/tests/e2e/tst_sequencias sequencias 2>&1 || true)
  falha=$(printf '%s\n' "$saida" | awk '/^FAIL!/ { p = 1 } p { print } p && /^   Loc:/ { exit }')
  if [ -n "$falha" ]; then
    printf '%s\n' "$falha"
    exit 1
  fi
  if ! printf '%s\n' "$saida" | grep -q '^Totals: .* 0 failed'; then
    printf '%s\n' "$saida" | tail -20
    exit 1
  fi
done
echo "Sementes $de a $ate: nenhuma sequência falhou."
