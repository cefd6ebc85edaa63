#!/usr/bin/env bash
# Builds libpng and libjpeg as static Windows libraries from Debian's own source packages, for
# JUCE's image loaders (Debian's JUCE has its bundled copies removed, and Debian ships no MinGW
# build of either). Usage: build-deps.sh PREFIX
# Installs into PREFIX/{include,lib}; does nothing when PREFIX already holds this set of versions.
set -euo pipefail

prefix=$(realpath -m "${1:?usage: build-deps.sh PREFIX}")
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../../cmake/windows/mingw-w64-x86_64.cmake"

# Pinned source versions. The archive keeps only the newest security revision, so when a pinned
# revision is gone, the newest revision offered of the same upstream version is taken instead.
pinned=("libpng1.6=1.6.39-2+deb12u5" "libjpeg-turbo=1:2.1.5-2")

stamp="$prefix/.built-from"
if [ -f "$stamp" ] && [ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/lib/libjpeg.a" ] \
    && [ "$(head -n1 "$stamp")" = "${pinned[*]}" ]; then
    exit 0
fi

work="$prefix/src"
rm -rf "$prefix"
mkdir -p "$work"
cd "$work"

fetch ()
{
    local package=${1%%=*} version=${1#*=}
    if apt-get source -q "$package=$version" > "fetch-$package.log" 2>&1; then
        echo "$package=$version"
        return
    fi
    local upstream=${version%-*}
    local offered
    offered=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' \
                  | grep -F "$upstream-" | sort -V -r || true)
    for candidate in $offered; do
        if [ "$candidate" != "$version" ] \
            && apt-get source -q "$package=$candidate" > "fetch-$package.log" 2>&1; then
            echo "build-deps: $package $version is no longer offered, using $candidate" >&2
            echo "$package=$candidate"
            return
        fi
    done
    cat "fetch-$package.log" >&2
    echo "build-deps: cannot fetch the source of $package $upstream (are deb-src entries enabled?" \
         "scripts/windows/install-packages.sh enables them)" >&2
    exit 1
}

used=()
for pin in "${pinned[@]}"; do
    got=$(fetch "$pin")
    used+=("$got")
done

cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
command -v ninja > /dev/null || cross=("${cross[@]:2}")
jobs=${VEXLOR_JOBS:-4}

cmake -S libjpeg-turbo-*/ -B build-jpeg "${cross[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
      -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF > build-jpeg.log 2>&1 \
    || { cat build-jpeg.log; exit 1; }
cmake --build build-jpeg -j "$jobs" --target jpeg-static >> build-jpeg.log 2>&1 \
    || { cat build-jpeg.log; exit 1; }

# Installed by hand: the jpeg-static target alone has no install rule of its own. jpegint.h sits
# beside jpeglib.h, as in Debian's own -dev package.
mkdir -p "$prefix/include" "$prefix/lib"
cp build-jpeg/libjpeg.a "$prefix/lib/"
cp build-jpeg/jconfig.h libjpeg-turbo-*/jpeglib.h libjpeg-turbo-*/jmorecfg.h \
   libjpeg-turbo-*/jerror.h libjpeg-turbo-*/jpegint.h "$prefix/include/"

cmake -S libpng1.6-*/ -B build-png "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
      -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF > build-png.log 2>&1 \
    || { cat build-png.log; exit 1; }
cmake --build build-png -j "$jobs" --target install >> build-png.log 2>&1 \
    || { cat build-png.log; exit 1; }

rm -rf "$work"
printf '%s\n' "${pinned[*]}" "${used[@]}" > "$stamp"
