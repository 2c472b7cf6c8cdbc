#!/usr/bin/env bash
# The main job: builds both builds, shows the utility unit at work, then runs
# the installer Setup.exe under Wine from a demonstration folder of three
# sample files (on your display, or on Xvfb with the keys a user would press
# and a screenshot of every window), and last the archiver vopack on those
# files, natively and as vopack.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

step() { printf '\n=== %s\n' "$*"; }

step "native release build"
cmake --preset release >/dev/null
cmake --build --preset release
step "windows build (mingw-w64)"
cmake --preset windows >/dev/null
cmake --build --preset windows

step "utility unit demonstration (native)"
build/release/tools/demo/quorvan-demo

step "utility unit demonstration (Windows build under Wine)"
(
  source scripts/wine-env.sh build/windows
  trap wine_stop EXIT
  wine build/windows/tools/demo/quorvan-demo.exe
)

step "the installer under Wine"
bash scripts/installer-demo.sh build/windows

# The installer's demonstration files, and the archiver's manual beside them
# to show a member that compresses.
demo_files=build/windows/demo/archiver-files
rm -rf "$demo_files"
mkdir -p "$demo_files"
cp -p build/windows/demo/samples/* tools/vopack/README.md "$demo_files"

step "the archiver on the demonstration files (native)"
bash scripts/archiver-demo.sh build/release/archiver-demo "$demo_files" "$PWD/build/release/tools/vopack/vopack"

step "the archiver on the demonstration files (vopack.exe under Wine)"
(
  source scripts/wine-env.sh build/windows
  trap wine_stop EXIT
  bash scripts/archiver-demo.sh build/windows/demo/archiver "$demo_files" wine "$PWD/build/windows/tools/vopack/vopack.exe"
)
cmp build/release/archiver-demo/demo.pak build/windows/demo/archiver/demo.pak
echo "the native and the Windows archiver wrote the same pack, byte for byte"
