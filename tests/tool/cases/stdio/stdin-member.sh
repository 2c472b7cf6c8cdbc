# "-" as FILE with --name: a member read from standard input, held in memory
# so the pack can read it twice (compressed, then stored when that is no
# shorter), on one thread or on several; without --name it is refused.
repeat 20000 'a member from a pipe ' >text.txt
head -c 5000000 /dev/urandom >noise.bin
: >empty.dat
for jobs in 1 4; do
  # shellcheck disable=SC2002 # a pipe, not a file, on standard input
  cat text.txt | vopack create -q "t$jobs.pak" - --name from.txt -j "$jobs"
  vopack cat "t$jobs.pak" FROM.TXT | cmp -s - text.txt || die "-j $jobs: text member differs"
  # Incompressible and beyond what a thread compresses in memory (4 MiB).
  # shellcheck disable=SC2094 # noise.bin is read; the name is the member's
  vopack add -q "t$jobs.pak" - --name noise.bin -j "$jobs" <noise.bin
  vopack cat "t$jobs.pak" noise.bin | cmp -s - noise.bin || die "-j $jobs: noise member differs"
  # shellcheck disable=SC2094 # as above
  vopack add -q "t$jobs.pak" - --name empty.dat -j "$jobs" <empty.dat
  vopack test -q "t$jobs.pak"
  vopack list --json "t$jobs.pak" | sed 's/"time":"[^"]*"/"time":T/; s/"crc":"[^"]*"/"crc":C/'
done
# Stored as a file of the same bytes is (the time aside).
vopack create -q f.pak text.txt
[[ $(vopack list --json f.pak | sed 's/"time":"[^"]*",//; s/"name[^,]*,//g') == \
  $(vopack list --json t1.pak FROM.TXT | sed 's/"time":"[^"]*",//; s/"name[^,]*,//g') ]] || die "stdin member differs"

expect_exit 1 vopack create x.pak - <text.txt
expect_exit 1 vopack add t1.pak - <text.txt
expect_missing x.pak
no_temps
