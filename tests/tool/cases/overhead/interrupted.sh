# An extraction stopped while it writes a large member leaves no file of it
# and no temporary file: not after SIGINT, SIGTERM or SIGHUP, and, where the
# file system has unnamed files (O_TMPFILE), not even after SIGKILL, which
# no program can clean up after. The files committed before it stay whole.
only_on posix
printf 'first\n' >a.txt
head -c $((64 << 20)) /dev/urandom >big.bin
vopack create -q -j 1 p.pak a.txt big.bin
unnamed=yes
python3 -c 'import os; os.close(os.open(".", os.O_TMPFILE | os.O_RDWR))' 2>/dev/null || unnamed=no
for signal in INT TERM HUP KILL; do
  [[ $signal == KILL && $unnamed == no ]] && continue
  rm -rf out
  mkdir out
  # Asynchronous commands of a script start with SIGINT ignored.
  env --default-signal=INT,TERM,HUP vopack extract -q p.pak -C out 2>/dev/null &
  pid=$!
  for _ in $(seq 4000); do
    [[ -e out/a.txt ]] && break
    sleep 0.002
  done
  [[ -e out/a.txt ]] || die "$signal: the first member never appeared"
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" 2>/dev/null || status=$?
  ((status > 128)) || die "$signal: the run was not interrupted (exit $status); make big.bin larger"
  [[ $(ls -A out) == a.txt ]] || die "$signal: left: $(ls -A out | tr '\n' ' ')"
  expect_content out/a.txt $'first\n'
done
