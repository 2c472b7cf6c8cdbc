# Many small members extracted: every file whole, with its member's time
# (and, on POSIX, the mode a new file gets), no temporary file left; a second
# extraction keeps them all and names how many exist; --force replaces them.
mkdir in
for i in $(seq 100 399); do
  : >"in/e$i.txt"
  printf '%s' "${i: -1}" >"in/o$i.txt"
done
# Around the 16-byte padding and the 32 KiB copy block.
for n in 15 16 17 32767 32768 32769 100000; do head -c "$n" /dev/urandom >"in/r$n.bin"; done
seq 1 40000 >in/seq.txt
touch -d '2001-02-03 04:05:06 UTC' in/e100.txt in/o100.txt in/r100000.bin
(cd in && vopack create -q -j 1 ../p.pak ./*)
[[ $VOPACK_PLATFORM == posix ]] && umask 027
vopack extract -q p.pak -C out
[[ $(files out) == $(files in) ]] || die "not the same files"
for f in in/*; do
  name=${f#in/}
  cmp -s "$f" "out/$name" || die "$name: other bytes"
  [[ $(mtime "$f") == $(mtime "out/$name") ]] || die "$name: time $(mtime "out/$name"), not $(mtime "$f")"
done
[[ $(mtime out/e100.txt) == 2001-02-03T04:05:06Z ]] || die "the set time was lost"
if [[ $VOPACK_PLATFORM == posix ]]; then
  modes=$(stat -c %a out/* | sort -u)
  [[ $modes == 640 ]] || die "modes $modes, not 640 (umask 027)"
fi
no_temps out

# Again: every file exists, none changes, one line says how many.
echo changed >out/o100.txt
expect_exit 1 vopack extract -q p.pak -C out
expect_content out/o100.txt $'changed\n'
no_temps out
vopack extract -q --force p.pak -C out
cmp -s in/o100.txt out/o100.txt || die "--force did not replace the file"
[[ $(mtime out/o100.txt) == 2001-02-03T04:05:06Z ]] || die "--force: time lost"
no_temps out
