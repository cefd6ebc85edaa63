#!/usr/bin/env bash
# The sanitizer half of the test command (scripts/test.sh runs it):
# - the whole test suite built with clang's AddressSanitizer and UndefinedBehaviorSanitizer, halting
#   on the first error, in build-asan/, and run through ctest;
# - a short run of the state fuzzer (libFuzzer, built in the same folder) from the committed corpus;
# - the concurrency test built with ThreadSanitizer in build-tsan/.
#   bash scripts/test-sanitizers.sh [FUZZ_SECONDS]      (the fuzz run's length, default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${1:-60}

bash scripts/install-deps.sh

export CC=clang CXX=clang++
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
display=(xvfb-run -a -s "-screen 0 1920x1080x24")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLOR_SANITIZER=address >/dev/null
cmake --build build-asan
"${display[@]}" ctest --test-dir build-asan --output-on-failure

# New inputs go to a scratch folder, so the committed corpus stays as it is; a crashing input is
# kept in build-asan/ and printed in the log.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build-asan/tests/fuzz/vexlor_state_fuzzer -max_total_time="$fuzz_seconds" -timeout=10 -max_len=16384 \
    -dict=tests/fuzz/state.dict -artifact_prefix=build-asan/fuzz- -print_final_stats=1 \
    "$scratch" tests/fuzz/corpus

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLOR_SANITIZER=thread >/dev/null
cmake --build build-tsan --target vexlor_concurrency_tests
"${display[@]}" build-tsan/tests/concurrency/vexlor_concurrency_tests
