# A file that holds fewer bytes than its size said (a short sysfs file), as
# a file that shrinks while it is read: refused with a message, on one
# thread and on several.
source=$(short_sysfs_file)
[[ -n $source ]] || { echo "no short sysfs file here"; exit 77; }
old_pack
seq 1 1000 >other.txt
for jobs in 1 2; do
  vopack add -q -j "$jobs" old.pak other.txt "$source" 2>err.txt && die "a short source was added (-j $jobs)"
  grep -q "changed while it was read" err.txt || die "no clear message (-j $jobs): $(cat err.txt)"
  unchanged
  no_temps
done
