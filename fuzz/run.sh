#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UBSan, and runs
# each for SECONDS seconds (default 60) from the corpus in fuzz/corpus/.
set -euo pipefail
seconds=${1:-60}
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
source "$root/scripts/deps.sh"
install_missing_packages "${RVC_APP_PACKAGES[@]}" "${RVC_FUZZ_PACKAGES[@]}"
cmake -S "$root" -B "$build" -DRVC_FUZZ=ON -DBUILD_TESTING=OFF -DRVC_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_link fuzz_hexcheck fuzz_bridgecommand
for target in fuzz_link fuzz_hexcheck fuzz_bridgecommand; do
  corpus="$build/corpus/${target#fuzz_}"
  rm -rf "$build/artifacts"; mkdir -p "$corpus" "$build/artifacts"
  cp -n "$root/fuzz/corpus/${target#fuzz_}/"* "$corpus/" 2>/dev/null || true
  echo "== $target for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=0 "$build/bin/$target" -max_total_time="$seconds" -max_len=4096 \
    -artifact_prefix="$build/artifacts/" "$corpus" 2>&1 | grep -E '^(#[0-9]+[[:space:]]+DONE|Done|INFO: -max_total_time|==[0-9]+==ERROR|SUMMARY)' || true
  if ls "$build/artifacts/"crash-* "$build/artifacts/"leak-* "$build/artifacts/"timeout-* >/dev/null 2>&1; then
    echo "$target found a failure: see $build/artifacts/" >&2
    exit 1
  fi
done
