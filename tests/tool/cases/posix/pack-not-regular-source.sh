# A FIFO (not waited on) or a missing file as a FILE to add: refused with a
# message naming it, the pack unchanged. (A folder is walked: folders/.)
old_pack
mkfifo fifo
for source in fifo missing; do
  timeout 20 vopack add -q old.pak "$source" 2>err.txt && die "added $source"
  grep -q "$source" err.txt || die "no message naming $source: $(cat err.txt)"
  unchanged
  no_temps
done
