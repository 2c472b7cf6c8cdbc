# A plain member of 4 stored bytes that says it holds 1,024: damage, not
# extracted and not written by cat; the sound member still comes out.
printf evil >four.bin
repeat 512 good >other.bin
makepack sizes.pak "$(hex small.txt),four.bin,1024,0" "$(hex ok.txt),other.bin,-,0"
expect_exit 1 vopack test sizes.pak
expect_exit 1 vopack cat sizes.pak small.txt >cat.out
[[ ! -s cat.out ]] || die "cat wrote part of a damaged member"
expect_exit 1 vopack extract sizes.pak -C sizes
files sizes
no_temps
