#!/usr/bin/env bash
# Builds everything (plug-in, tests, host programs, benchmarks) and runs every test through ctest.
# The editor and host tests open windows, so the whole run happens on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure
