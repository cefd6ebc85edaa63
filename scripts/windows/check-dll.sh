#!/usr/bin/env bash
# Checks the built Windows plug-in DLL as a host and Windows see it: it exports exactly the three
# VST3 entry points, imports nothing but DLLs that every Windows has (the C++ runtime, libgcc,
# winpthread, zlib, libpng and libjpeg must be linked in), and carries its version resource.
# Usage: check-dll.sh PATH/Vexlor.vst3/Contents/x86_64-win/Vexlor.vst3
set -euo pipefail

dll=${1:?usage: check-dll.sh DLL}
triple=x86_64-w64-mingw32
failures=0

fail ()
{
    echo "FAILED: $*"
    failures=$((failures + 1))
}

headers=$("$triple-objdump" -p "$dll")

# The export name table lists one "[ ordinal] name" line per exported name.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<< "$headers" \
              | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')
expected_exports="ExitDll GetPluginFactory InitDll "
[ "$exports" = "$expected_exports" ] || fail "exports are '$exports', expected '$expected_exports'"

# DLLs shipped with every 64-bit Windows since Windows 7 (system32), in lower case.
system_dlls=(
    advapi32.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll dwrite.dll dxgi.dll gdi32.dll
    imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll opengl32.dll rpcrt4.dll setupapi.dll
    shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winhttp.dll wininet.dll winmm.dll
    winspool.drv ws2_32.dll wsock32.dll
)
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$headers" | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || fail "no imported DLLs found: not a Windows DLL?"
for name in $imports; do
    [[ " ${system_dlls[*]} " == *" $name "* ]] || fail "imports $name, which Windows does not ship"
done

# The version resource, decompiled; each line must appear exactly as written here.
resource=$("$triple-windres" -i "$dll" -J coff -O rc 2> /dev/null || true)
while IFS= read -r line; do
    grep -qF -- "$line" <<< "$resource" || fail "version resource lacks: $line"
done << 'EOF_LINES'
 FILEVERSION 1, 0, 0, 0
 PRODUCTVERSION 1, 0, 0, 0
      VALUE "CompanyName", "dorvu"
      VALUE "FileDescription", "Vexlor"
      VALUE "FileVersion", "1.0.0"
      VALUE "ProductName", "Vexlor"
      VALUE "ProductVersion", "1.0.0"
EOF_LINES

echo "exports: $exports"
echo "imports: $(tr '\n' ' ' <<< "$imports")"
if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
