#!/usr/bin/env bash
# Builds the installed examples (PREFIX/share/doc/kavrenta/examples) into
# OUT_DIR the way a build without CMake does: the compiler and the flags
# pkg-config gives for the installed kavrenta-vopack, nothing else.
# Usage: build-with-pkg-config.sh PREFIX OUT_DIR [EXTRA_FLAGS...]
set -euo pipefail
prefix=$1 out=$2
shift 2
pc=$(find "$prefix" -name kavrenta-vopack.pc -path '*/pkgconfig/*')
[[ -n $pc ]] || { echo "build-with-pkg-config: no kavrenta-vopack.pc under $prefix" >&2; exit 1; }
export PKG_CONFIG_PATH=${pc%/*}
pkg-config --validate kavrenta-vopack
read -ra flags <<<"$(pkg-config --cflags --libs kavrenta-vopack)"
examples=$prefix/share/doc/kavrenta/examples
mkdir -p "$out"
for source in "$examples"/*.cpp; do
  name=${source##*/}
  g++ -std=c++20 "$@" "$source" -o "$out/${name%.cpp}" "${flags[@]}"
done
