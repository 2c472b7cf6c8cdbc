# The current folder cannot take a temporary file: nothing needs one.
old_pack
work=$PWD
(cd /proc && vopack create -q "$work/new.pak" "$work/big.txt" && vopack add -q "$work/new.pak" "$work/small.txt") ||
  die "create or add from an unwritable folder failed"
vopack test -q new.pak || die "new.pak unsound"
