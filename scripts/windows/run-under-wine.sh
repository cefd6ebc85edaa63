#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X display, in a new Wine prefix that is removed
# afterwards; exits with the program's own status. Usage: run-under-wine.sh PROGRAM [ARGUMENTS...]
# JUCE's window code crashes under a Wine server that was started without a display, so the server
# of this prefix is stopped before and after, and started only inside the virtual display.
set -euo pipefail

program=$(realpath "${1:?usage: run-under-wine.sh PROGRAM [ARGUMENTS...]}")
shift

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vexlor-wine.XXXXXX")
export WINEPREFIX
export WINEARCH=win64
export WINEDEBUG=-all
# A new prefix offers to install .NET and an HTML engine; nothing here needs either.
export WINEDLLOVERRIDES="mscoree=;mshtml="

cleanup ()
{
    wineserver -k 2> /dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineserver -k 2> /dev/null || true

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    wineboot --init > /dev/null 2>&1 || true
    wineserver -w
    status=0
    wine "$@" || status=$?
    wineserver -w
    exit $status' run-under-wine "$program" "$@"
