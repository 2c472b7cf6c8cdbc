# A file that cannot be read at --fast or --best fails the run with the
# message the exact level gives, on one thread and on several, and leaves no
# pack: standard input closed, and a file holding fewer bytes than its size
# says (a sysfs file, as a file that shrinks while it is read).
only_on posix
printf 'some text\n' >a.txt
printf 'a.txt\n-\tin.txt\n' >list
for level in --fast --best; do
  for jobs in 1 4; do
    expect_exit 1 vopack create "$level" -j "$jobs" p.pak -T list <&-
    expect_missing p.pak
  done
done
source=$(short_sysfs_file)
if [[ -n $source ]]; then
  for level in --fast --best; do
    for jobs in 1 2; do
      vopack create -q "$level" -j "$jobs" p.pak a.txt "$source" 2>err.txt && die "a short source was added"
      grep -q "changed while it was read" err.txt || die "no clear message ($level -j $jobs): $(cat err.txt)"
      expect_missing p.pak
    done
  done
fi
no_temps
