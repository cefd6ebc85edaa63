#!/usr/bin/env bash
# Builds the plug-in and the host benchmark, installs the peer instruments, and prints what each
# workload costs on Vexlor (through the host and on the engine alone) and on the peers. Takes a few
# minutes; arguments go to the benchmark (--help lists them), e.g. --dirty-avx or --rounds 9.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash bench/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vexlor_host_bench
build/bench/vexlor_host_bench "$@"
