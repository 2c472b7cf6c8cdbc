#!/usr/bin/env bash
# Shows the archiver at its job on a folder of files: a pack made of them,
# listed, tested, extracted into a fresh folder and the files compared with
# the originals. Builds nothing; stops at the first command that fails.
#
#   scripts/archiver-demo.sh WORK_DIR FOLDER VOPACK...
#
# VOPACK is the command that runs the tool, one word or several
# (`wine build/windows/tools/vopack/vopack.exe`). WORK_DIR is emptied first;
# the tool is given paths relative to it, which read the same under Wine.
set -euo pipefail
[[ $# -ge 3 ]] || { echo "usage: $0 WORK_DIR FOLDER VOPACK..." >&2; exit 2; }
work=$1 folder=$2
shift 2

rm -rf "$work"
mkdir -p "$work"
cp -pR "$folder" "$work/files"
cd "$work"

VOPACK=("$@")
# Prints the command line as a user types it, then runs it with the tool given.
vopack() {
  printf '$ vopack %s\n' "$*"
  "${VOPACK[@]}" "$@"
}

vopack create demo.pak files
vopack list demo.pak
vopack test demo.pak
vopack extract demo.pak -C out
for file in files/*; do
  cmp "$file" "out/${file#files/}"
done
echo "every extracted file is the original, byte for byte"
