#!/usr/bin/env bash
# Installs what Vexlor needs on Debian 12 and builds the plug-in into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target Vexlor_VST3

echo "Built: build/Vexlor_artefacts/Release/VST3/Vexlor.vst3"
echo "Install: mkdir -p ~/.vst3 && cp -r build/Vexlor_artefacts/Release/VST3/Vexlor.vst3 ~/.vst3/"
