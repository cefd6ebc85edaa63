#!/usr/bin/env bash
# Installs what the benchmark needs beyond the build: the peer instrument it compares Vexlor with
# (synthv1's LV2 plug-in) and perf for profiles. Benchmark-only: the plug-in never needs them.
set -euo pipefail

packages=(synthv1-lv2 linux-perf)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
