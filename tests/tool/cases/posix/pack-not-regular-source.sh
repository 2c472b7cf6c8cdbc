# A folder, a FIFO (not waited on) or a missing file as a FILE to add: refused
# with a message naming it, the pack unchanged.
old_pack
mkdir folder
mkfifo fifo
for source in folder fifo missing; do
  timeout 20 vopack add -q old.pak "$source" 2>err.txt && die "added $source"
  grep -q "$source" err.txt || die "no message naming $source: $(cat err.txt)"
  unchanged
  no_temps
done
