# Names crafted to leave the folder are refused; the safe ones are still
# extracted, and nothing lands beside the folder.
printf evil >four.bin
members=()
for name in "../up" "a/b" ".." "c:x" 'x\y' "ok.txt" "CON"; do
  members+=("$(hex "$name"),four.bin,-,0")
done
members+=("835c2e747874,four.bin,-,0") # ソ.txt: 0x5C as a trail byte
members+=("80ff41,four.bin,-,0")       # bytes that are no character
makepack hostile.pak "${members[@]}"
mkdir -p inner/out
vopack list hostile.pak
# CON is a device on Windows; a byte that is no character comes out as
# \xNN, on Windows as %NN ("\" separates there).
(cd inner && expect_exit 1 vopack extract ../hostile.pak -C out)
files
