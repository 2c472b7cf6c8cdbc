# A pack made elsewhere may hold names extraction cannot write: each is
# refused with its own reason ("it would leave the folder" only for names
# that would), the others extracted. Linux refuses ":" too, and writes a
# control character escaped; Windows also refuses device names, the
# characters <>"|?* and a trailing dot or space.
printf data >four.bin
members=()
for name in ../x 'a\b' a:b.txt "$(printf 'tab\tx.txt')" CON.txt nul 'q?.txt' 'a*b.txt' 'a|b' a.b. 'sp ' ok.txt; do
  members+=("$(hex "$name"),four.bin,-,0")
done
members+=("835c2e747874,four.bin,-,0") # ソ.txt: 0x5C as a trail byte
makepack far.pak "${members[@]}"
expect_exit 1 vopack extract -q far.pak -C out
files out
