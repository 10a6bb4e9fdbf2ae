#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole suite: the format check,
# clang-tidy on every source of the build, the tests on Qt's offscreen platform, the real
# window under xvfb-run, a Release (-O3) build of the programs and benchmarks, the suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for a
# bounded time (FUZZ_SECONDS, 60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

echo "== format"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' | grep -v '^./build')
clang-format --dry-run --Werror $files

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALLLOGGER_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

echo "== clang-tidy"
# On the build just made: its compile commands, and the headers it generated (moc, ui).
scripts/tidy.sh build

echo "== tests"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Release build (-O3 warns of what -O2 does not see)"
# The tree bench/run.sh measures in.
cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALLLOGGER_WERROR=ON \
      -DCALLLOGGER_TESTS=OFF >/dev/null
cmake --build build-rel -j "$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCALLLOGGER_WERROR=ON \
      -DCALLLOGGER_SANITIZE=ON -DCALLLOGGER_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j "$jobs" -E smoke_real_window

echo "== fuzz (libFuzzer under ASan/UBSan, ${FUZZ_SECONDS:=60} s a target)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCALLLOGGER_WERROR=ON -DCALLLOGGER_SANITIZE=ON -DCALLLOGGER_FUZZ=ON \
      -DCALLLOGGER_TESTS=OFF -DCALLLOGGER_BENCH=OFF >/dev/null
fuzz_targets=(integer_conversion line_writers)
cmake --build build-fuzz -j "$jobs" --target "${fuzz_targets[@]/#/fuzz_}"
for target in "${fuzz_targets[@]}"; do
    # New inputs go to the build folder; the checked-in seeds are only read.
    mkdir -p "build-fuzz/corpus/$target"
    dict=()
    [ -f "fuzz/$target.dict" ] && dict=("-dict=fuzz/$target.dict")
    if ! LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
         QT_QPA_PLATFORM=offscreen "build-fuzz/fuzz/fuzz_$target" "${dict[@]}" \
         -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=4096 \
         -artifact_prefix="build-fuzz/" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
         >"build-fuzz/fuzz_$target.log" 2>&1; then
        tail -n 60 "build-fuzz/fuzz_$target.log"
        echo "fuzz_$target found a fault; the input is in build-fuzz/"
        exit 1
    fi
    tail -n 1 "build-fuzz/fuzz_$target.log"
done
