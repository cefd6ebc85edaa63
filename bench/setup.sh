#!/usr/bin/env bash
# Installs what the benchmark needs beyond the build: the peer instrument it compares Vexlor with
# (synthv1's LV2 plug-in) and perf for profiles. Benchmark-only: the plug-in never needs them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh synthv1-lv2 linux-perf
