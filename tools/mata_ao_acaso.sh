#!/usr/bin/env bash
# Kills a whole-catalogue run of step 3 on a demo company at random instants,
# presses the same rows again each time, and compares what is left with one
# uninterrupted run: prints how many of the re-runs differ.
#
#   tools/mata_ao_acaso.sh [vezes] [linhas]      (default 50 runs, 20 000 lines)
#
# Needs the build (./test.sh or scripts/compila.sh) first.
set -euo pipefail
cd "$(dirname "$0")/.."
# Batches of a thousand documents unless told otherwise: the demo then fills
# several, and a kill falls between two of them more often.
export CONVERSOR_DOCUMENTOS_POR_LOTE=${CONVERSOR_DOCUMENTOS_POR_LOTE:-1000}
vezes=${1:-50}
linhas=${2:-20000}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Copies of the programs: a build meanwhile does not change what runs.
cp build/tests/e2e/conversor-passo3 build/tools/conversor-demo "$tmp/"
passo3=$tmp/conversor-passo3
demo=$tmp/conversor-demo

"$demo" --tudo "$tmp/base" --clientes 300 --produtos 2000 --linhas "$linhas" >/dev/null
"$passo3" "$tmp/base" passo2 2>/dev/null

cp -a "$tmp/base" "$tmp/ref"
inicio=$(date +%s%N)
"$passo3" "$tmp/ref" linhas --todas 2>"$tmp/ref.err" || { cat "$tmp/ref.err"; exit 1; }
duracao_ms=$(( ($(date +%s%N) - inicio) / 1000000 ))
"$passo3" "$tmp/ref" fotografia >"$tmp/ref.txt"
echo "corrida inteira: ${duracao_ms} ms, $(wc -l <"$tmp/ref.txt") linhas de fotografia"

diferentes=0
for ((i = 1; i <= vezes; i++)); do
  rm -rf "$tmp/run"
  cp -a "$tmp/base" "$tmp/run"
  espera_ms=$(( ((RANDOM << 15) | RANDOM) % (duracao_ms + 1) ))
  "$passo3" "$tmp/run" linhas --todas 2>/dev/null &
  pid=$!
  sleep "$(printf '%d.%03d' $((espera_ms / 1000)) $((espera_ms % 1000)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! "$passo3" "$tmp/run" linhas --todas 2>"$tmp/run.err"; then
    echo "corrida $i: a segunda corrida falhou"; tail -3 "$tmp/run.err"
  fi
  "$passo3" "$tmp/run" fotografia >"$tmp/run.txt"
  if cmp -s "$tmp/ref.txt" "$tmp/run.txt"; then
    echo "corrida $i: morta aos ${espera_ms} ms: igual"
  else
    diferentes=$((diferentes + 1))
    echo "corrida $i: morta aos ${espera_ms} ms: DIFERENTE"
    diff "$tmp/ref.txt" "$tmp/run.txt" | head -6 | cut -c1-200
  fi
done
echo "$diferentes de $vezes corridas diferentes"
