#!/usr/bin/env bash
# Builds the DBF reader's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into the build tree and runs it for a while,
# seeded with the fixture files.
#   fuzz.sh CLANG++ SOURCE_DIR OUTPUT_DIR [SECONDS]
# Exits 77 (a skipped test) when clang cannot link a fuzzer on this machine.
set -euo pipefail
clangxx=$1
fonte=$2
saida=$3
segundos=${4:-25}

mkdir -p "$saida/corpus"
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    "$clangxx" "${flags[@]}" -x c++ - -o "$saida/sonda" 2>/dev/null; then
  echo "O $clangxx não liga alvos de libFuzzer (falta libclang-rt-dev?): fuzzing não corrido."
  exit 77
fi

binario=$saida/fuzz_dbf
fontes=("$fonte/tests/staging/fuzz_dbf.cpp" "$fonte/src/staging/dbf.cpp")
recompila=0
[ -x "$binario" ] || recompila=1
for f in "${fontes[@]}" "$fonte/src/staging/dbf.h" "$fonte/src/frame/erros.h"; do
  [ "$f" -nt "$binario" ] && recompila=1
done
if ((recompila)); then
  # shellcheck disable=SC2046
  "$clangxx" "${flags[@]}" -I"$fonte/src" "${fontes[@]}" $(pkg-config --cflags --libs Qt6Core) -o "$binario"
fi

cd "$saida"
exec "$binario" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$saida/" "$saida/corpus" "$fonte/tests/staging/fixtures"
