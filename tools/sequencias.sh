#!/usr/bin/env bash
# Runs the random sequences of step-3 presses of tests/e2e/tst_sequencias.cpp
# for the seeds FROM to TO (1 to 100 when not given), and prints the first
# sequence that fails, with its presses and what differed; exits 1 then.
# With -k it goes on to the last seed, prints every sequence that fails and
# ends with the list of the seeds that failed.
#
#   tools/sequencias.sh [-k] [FROM [TO]]
#
# The conversions from scratch that the sequences are compared with are kept
# for the whole run (one per state of the legacy files), in a folder removed
# at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
todas=0
if [ "${1:-}" = "-k" ]; then
  todas=1
  shift
fi
de=${1:-1}
ate=${2:-$de}
if [ $# -eq 0 ]; then ate=100; fi
scripts/compila.sh tst_sequencias conversor-passo3 conversor-demo >/dev/null
export QT_QPA_PLATFORM=offscreen
# Twenty seeds a process, each process given an hour before the test's
# watchdog ends it.
export QTEST_FUNCTION_TIMEOUT=3600000
oraculos=$(mktemp -d)
trap 'rm -rf "$oraculos"' EXIT
export CONVERSOR_ORACULOS=$oraculos
falharam=()
for ((inicio = de; inicio <= ate; inicio += 20)); do
  fim=$((inicio + 19 < ate ? inicio + 19 : ate))
  saida=$(CONVERSOR_SEMENTES="$inicio-$fim" build/tests/e2e/tst_sequencias sequencias 2>&1 || true)
  # Here-strings, not pipes: a reader that stops early would end the writer
  # with SIGPIPE, and pipefail the script.
  if ((todas)); then
    falha=$(awk '/^FAIL!/ { p = 1 } p { print } p && /^   Loc:/ { p = 0; print "" }' <<<"$saida")
  else
    falha=$(awk '/^FAIL!/ { p = 1 } p { print } p && /^   Loc:/ { exit }' <<<"$saida")
  fi
  if [ -n "$falha" ]; then
    printf '%s\n' "$falha"
    if ((!todas)); then
      exit 1
    fi
    mapfile -t -O "${#falharam[@]}" falharam < <(sed -n 's/^FAIL!  : TstSequencias::sequencias(semente \([0-9]*\)).*/\1/p' <<<"$falha")
  fi
  if ! grep -q '^Totals: ' <<<"$saida"; then
    # The process ended before its totals (a crash, the watchdog).
    tail -20 <<<"$saida"
    exit 1
  fi
done
if ((${#falharam[@]})); then
  echo "Sementes $de a $ate: ${#falharam[@]} sequências falharam: ${falharam[*]}"
  exit 1
fi
echo "Sementes $de a $ate: nenhuma sequência falhou."
