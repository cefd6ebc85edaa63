#!/usr/bin/env bash
# Builds everything (plug-in, tests, host programs, benchmarks) and runs every test through ctest.
# The editor and host tests open windows, so they run on a virtual X display. Then the whole suite
# runs again under AddressSanitizer and UndefinedBehaviorSanitizer, the state fuzzer runs for a
# minute and the concurrency test under ThreadSanitizer (scripts/test-sanitizers.sh); last, the
# Windows plug-in is cross-built and checked under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure

bash scripts/test-sanitizers.sh

bash scripts/build-windows.sh build-windows
ctest --test-dir build-windows --output-on-failure
