#!/usr/bin/env bash
# archive-bench.sh [MB]: vopack against zip, 7z and tar + zstd on the same
# real files of this machine (about MB megabytes, default 200, in a few
# thousand files of varied sizes from /usr/share/doc, /usr/include and
# /usr/lib shared objects). Prints seconds (the best of RUNS runs, default
# 3), MB/s (of the input), archive size and peak memory (/usr/bin/time, the
# largest of the runs) of each create, extract and test: vopack on one
# thread and on all cores, at each encoder level; the update of one member,
# the compact after it and a copy of every member; the extraction of 10,000
# empty members beside tar and unzip (the cost per file); then the ratios
# the archiver is held to, with the machine's load.
# Installs zip, unzip, p7zip-full, zstd and time when missing (the benchmark
# only needs them); builds the release preset (or times BENCH_BUILD's).
set -euo pipefail
cd "$(dirname "$0")/.."
target_mb=${1:-200}
runs=${RUNS:-3}

need=()
for p in zip unzip p7zip-full zstd time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# BENCH_BUILD: a release build of one's own to time instead (not rebuilt).
build=${BENCH_BUILD:-}
if [[ -z $build ]]; then
  cmake --preset release >/dev/null && cmake --build --preset release >/dev/null
  build=$PWD/build/release
fi
build=$(cd "$build" && pwd)
vopack=$build/tools/vopack/vopack
work=$build/archive-bench
rm -rf "$work" && mkdir -p "$work/in" && cd "$work"

# The corpus: regular files, smallest directories first so sizes vary, under
# flat names a pack can hold (NNNNNN.ext, the extension kept when short).
limit=$((target_mb * 1000000))
total=0 n=0
while IFS= read -r -d '' f; do
  size=$(stat -c %s "$f")
  ((size > 0 && size < 64000000)) || continue
  ext=${f##*.}; [[ $ext =~ ^[A-Za-z0-9]{1,3}$ && $ext != "$f" ]] || ext=bin
  cp "$f" "in/$(printf '%06d' "$n").$ext" 2>/dev/null || continue
  total=$((total + size)); n=$((n + 1))
  ((total < limit)) || break
done < <(find /usr/share/doc /usr/include /usr/lib/x86_64-linux-gnu -type f \( -path '*/usr/lib/*' -name '*.so*' -o ! -path '*/usr/lib/*' \) -print0 2>/dev/null | sort -z)
mb=$(awk -v b="$total" 'BEGIN { printf "%.1f", b / 1e6 }')
cores=$(nproc)
echo "corpus: $n files, $mb MB; machine: $cores cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
echo "load at the start: $(cut -d' ' -f1-3 /proc/loadavg); wall time, best of $runs"

# run LABEL ARCHIVE COMMAND...: the best wall seconds of COMMAND over the
# runs and its largest peak RSS; BEFORE (a command line, evaluated) runs
# before each run, untimed; MB/s is of bytes (the corpus). The seconds are
# kept in secs[LABEL].
declare -A secs
BEFORE=""
bytes=$total
printf '\n%-34s %8s %8s %12s %10s\n' operation seconds MB/s archive_MB peak_MiB
run() {
  local label=$1 archive=$2 best="" peak=0 r s kb
  shift 2
  for ((r = 0; r < runs; r++)); do
    [[ -z $BEFORE ]] || eval "$BEFORE"
    sync
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o time.txt "$@" >/dev/null 2>err.txt || { echo "$label: failed: $(tail -2 err.txt)"; return; }
    end=$(date +%s%N)
    s=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
    read -r kb <time.txt
    if [[ -z $best ]] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; fi
    if ((kb > peak)); then peak=$kb; fi
  done
  secs[$label]=$best
  local size="-"
  [[ -n $archive && -f $archive ]] && size=$(awk -v b="$(stat -c %s "$archive")" 'BEGIN { printf "%.1f", b / 1e6 }')
  awk -v l="$label" -v s="$best" -v t="$bytes" -v a="$size" -v k="$peak" \
    'BEGIN { r = (t > 0 && s > 0) ? sprintf("%.1f", t / 1e6 / s) : "-"
             printf "%-34s %8.3f %8s %12s %10.1f\n", l, s, r, a, k / 1024 }'
}
fresh() { rm -rf out && mkdir out; }
# -j on a command whose help offers it (extract and test gained it later).
has_jobs() { [[ $("$vopack" "$1" --help) == *--jobs* ]]; }

files=(in/*)
BEFORE="rm -f a.pak"
run "vopack create -j 1" a.pak "$vopack" create -q -j 1 a.pak "${files[@]}"
BEFORE="rm -f b.pak"
run "vopack create -j $cores" b.pak "$vopack" create -q -j "$cores" b.pak "${files[@]}"
cmp -s a.pak b.pak || echo "note: -j 1 and -j $cores packs differ"
BEFORE="rm -f c.pak"
run "vopack create FOLDER" c.pak "$vopack" create -q -j "$cores" c.pak in
cmp -s b.pak c.pak || echo "note: the folder's pack and the file list's differ"
BEFORE="rm -f fast.pak"
run "vopack create --fast -j $cores" fast.pak "$vopack" create -q --fast -j "$cores" fast.pak in
BEFORE="rm -f best.pak"
run "vopack create --best -j $cores" best.pak "$vopack" create -q --best -j "$cores" best.pak in
BEFORE="rm -f a.zip"
run "zip -6" a.zip zip -q -6 -r a.zip in
BEFORE="rm -f a.7z"
run "7z a -mx1" a.7z 7z a -bd -mx1 a.7z in
BEFORE="rm -f a.tar.zst"
run "tar + zstd -1" a.tar.zst tar -I 'zstd -1' -cf a.tar.zst in
BEFORE="rm -f b.tar.zst"
run "tar + zstd -1 -T0" b.tar.zst tar -I 'zstd -1 -T0' -cf b.tar.zst in

BEFORE=fresh
if has_jobs extract; then
  run "vopack extract -j 1" a.pak "$vopack" extract -q -j 1 a.pak -C out
  run "vopack extract -j $cores" a.pak "$vopack" extract -q -j "$cores" a.pak -C out
else
  run "vopack extract" a.pak "$vopack" extract -q a.pak -C out
fi
# tar runs zstd -d as a process of its own: the two work side by side.
run "zstd -d | tar x" a.tar.zst tar -I zstd -xf a.tar.zst -C out
run "unzip" a.zip unzip -q a.zip -d out
run "7z x" a.7z 7z x -bd -oout a.7z
BEFORE=""
if has_jobs test; then
  run "vopack test -j 1" a.pak "$vopack" test -q -j 1 a.pak
  run "vopack test -j $cores" a.pak "$vopack" test -q -j "$cores" a.pak
else
  run "vopack test" a.pak "$vopack" test -q a.pak
fi

# Every member copied into a new pack, and a plain copy of the pack's bytes
# beside it (what moving stored bytes costs at least).
BEFORE="rm -f copy.pak"
run "vopack copy (every member)" copy.pak "$vopack" copy -q a.pak '*' copy.pak
run "cp (the pack)" copy.pak cp a.pak copy.pak

# One member changed in the pack and the archives made above (the largest
# file, a few bytes appended): vopack update appends the new member and
# leaves the old bytes for compact, which rewrites the pack of its live
# members (stored bytes copied, nothing recompressed); zip -u and 7z u
# rewrite their archive on the one change. One run each: the change is made
# once.
saved_runs=$runs
runs=1
BEFORE=""
big=$(find in -type f -printf '%s %f\n' | sort -n | tail -n 1 | cut -d' ' -f2)
printf 'changed\n' >>"in/$big"
run "vopack update (1 member)" a.pak "$vopack" update -q -j "$cores" a.pak "in/$big"
run "vopack compact" a.pak "$vopack" compact -q a.pak
run "zip -u (1 member)" a.zip zip -q -u a.zip "in/$big"
run "7z u -mx1 (1 member)" a.7z 7z u -bd -mx1 a.7z "in/$big"
runs=$saved_runs

# The cost per file: 10,000 empty members extracted (no MB/s).
echo
bytes=0
rm -rf empty && mkdir empty
seq -f 'empty/e%05g.dat' 0 9999 | xargs touch
"$vopack" create -q empty.pak empty
tar -cf empty.tar empty
zip -q -r empty.zip empty
BEFORE=fresh
if has_jobs extract; then
  run "vopack extract 10,000 empty -j 1" empty.pak "$vopack" extract -q -j 1 empty.pak -C out
  run "vopack extract 10,000 empty -j $cores" empty.pak "$vopack" extract -q -j "$cores" empty.pak -C out
  empty_extract="vopack extract 10,000 empty -j $cores"
else
  run "vopack extract 10,000 empty" empty.pak "$vopack" extract -q empty.pak -C out
  empty_extract="vopack extract 10,000 empty"
fi
run "tar x 10,000 empty" empty.tar tar -xf empty.tar -C out
run "unzip 10,000 empty" empty.zip unzip -q empty.zip -d out
BEFORE=""

# The ratios the archiver is held to: speed A / speed B (above 1: A faster).
ratio() {
  local a=$1 b=$2 aim=$3
  if [[ -z ${secs[$a]:-} || -z ${secs[$b]:-} ]]; then
    printf '%-62s %7s  (%s)\n' "$a vs $b" "-" "$aim"
    return
  fi
  awk -v x="${secs[$a]}" -v y="${secs[$b]}" -v w="$a vs $b" -v aim="$aim" \
    'BEGIN { printf "%-62s %7.2fx  (%s)\n", w, (x > 0 ? y / x : 0), aim }'
}
extract="vopack extract"; has_jobs extract && extract="vopack extract -j $cores"
test_one="vopack test"; test_all="vopack test"
has_jobs test && test_one="vopack test -j 1" && test_all="vopack test -j $cores"
echo
echo "ratios (speed; load at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
ratio "$extract" "zstd -d | tar x" "target >= 1"
ratio "$test_all" "$test_one" "target >= 1.8"
ratio "vopack create -j $cores" "vopack create -j 1" "target >= 1.8"
ratio "vopack create --fast -j $cores" "tar + zstd -1" "target >= 1"
ratio "vopack create --fast -j $cores" "vopack create -j $cores" "the fast level's gain"
ratio "vopack copy (every member)" "cp (the pack)" "aim: near 1"
ratio "$empty_extract" "tar x 10,000 empty" "target >= 1"
ratio "$empty_extract" "unzip 10,000 empty" "target >= 1"
