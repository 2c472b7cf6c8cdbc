# Files that would take one member name: each refusal names the refused
# file, the name and the file that has it; --names skip says the same as
# its reason; a member already in the pack is named as such.
mkdir -p doc/bash doc/tar doc/zstd
printf 1 >doc/bash/copyright
printf 2 >doc/tar/copyright
printf 3 >doc/zstd/COPYRIGHT
expect_exit 1 vopack create dup.pak doc/bash/copyright doc/tar/copyright doc/zstd/COPYRIGHT
expect_missing dup.pak
expect_exit 1 vopack create -q dup.pak --names skip doc/bash/copyright doc/tar/copyright doc/zstd/COPYRIGHT
vopack list -q dup.pak
expect_exit 1 vopack add dup.pak doc/tar/copyright
expect_exit 1 vopack add dup.pak doc/tar/copyright --name COPYRIGHT
