# Files of one base name (a to z case-blind) in different folders are
# refused before anything is written, each refusal naming both paths; a
# clash with a member already in the pack names the member.
mkdir -p d/x d/y/z
printf 1 >d/x/same.txt
printf 2 >d/y/SAME.TXT
printf 3 >d/y/z/same.txt
printf 4 >d/other.txt
expect_exit 1 vopack create p.pak d
expect_missing p.pak
vopack create p.pak d/other.txt -q
cp p.pak p.orig
expect_exit 1 vopack add p.pak d/x d/y
expect_exit 1 vopack add p.pak d/x d
expect_same p.pak p.orig
no_temps
