# Nothing left to pack (every file left out by -x, an empty folder, --names
# skip refusing every name) is said, and no pack is written or changed, as
# zip says "Nothing to do!"; exit status 1. An update that finds every member
# up to date has done its work: exit status 0, the pack untouched.
mkdir -p d/empty
printf 1 >d/one.txt
printf 2 >a_name_far_too_long_for_a_pack.txt
expect_exit 1 vopack create e.pak -x '*' d
expect_exit 1 vopack create e.pak d/empty
expect_exit 1 vopack create e.pak --names skip a_name_far_too_long_for_a_pack.txt
expect_missing e.pak
vopack create p.pak d/one.txt -q
cp -p p.pak p.orig
expect_exit 1 vopack add p.pak -x '*.TXT' d
expect_exit 1 vopack add p.pak --names skip a_name_far_too_long_for_a_pack.txt
expect_exit 1 vopack update p.pak d/empty
vopack update --newer p.pak d/one.txt -q
expect_same p.pak p.orig
no_temps
