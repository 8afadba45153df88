#!/usr/bin/env bash
# fuzz-nrbf.sh [seconds]: fuzz the save-file reader (MS-NRBF reader and player-record
# decoder) with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
# Builds into build/fuzz/, seeds from streams our writer makes (whole, truncated,
# bit-flipped) plus the sample streams in tests/fixtures/nrbf, runs for the given seconds (default 60)
# and exits non-zero on any crash, leak, timeout or oversized allocation. Findings are
# kept in build/fuzz/artifacts/; the growing corpus in build/fuzz/corpus/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz-nrbf.sh [seconds]" >&2; exit 2 ;;
esac
cxx=clang++-14
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzz-nrbf: $cxx not found; install the Debian packages clang-14 and libclang-rt-14-dev" >&2
  exit 1
fi

out=$root/build/fuzz
mkdir -p "$out/corpus" "$out/artifacts"
sources=("$root"/engine/nrbf/*.cpp "$root/progression/PlayerData.cpp" "$root/progression/PlayerDataFile.cpp")
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -Wall -Wextra -Werror -I"$root")

echo "fuzz-nrbf: building"
"$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "$root/tests/fuzz/NrbfFuzz.cpp" "${sources[@]}" -o "$out/nrbf-fuzz" &
"$cxx" "${flags[@]}" "$root/tests/fuzz/NrbfSeedGen.cpp" "${sources[@]}" -o "$out/nrbf-seedgen" &
wait %1
wait %2

rm -rf "$out/seeds"
"$out/nrbf-seedgen" "$out/seeds"
samples=$root/tests/fixtures/nrbf
if [ -d "$samples" ]; then
  for f in "$samples"/*; do
    case "$f" in *.md) ;; *) cp "$f" "$out/seeds/" ;; esac
  done
fi

echo "fuzz-nrbf: running for ${seconds}s"
# malloc_limit_mb: the reader must never ask for more than a small multiple of its
# input (at most 16 KiB here), so any single allocation past 64 MiB is a finding.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$out/nrbf-fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -malloc_limit_mb=64 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$out/artifacts/" "$out/corpus" "$out/seeds"
