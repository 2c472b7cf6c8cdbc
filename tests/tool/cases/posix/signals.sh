# An interrupted run removes its temporary file and leaves the old OUTPUT.
stream_input
head -c $((48 << 20)) /dev/urandom >big
for signal in INT TERM HUP; do
  printf 'old output' >out
  before=$(ls -A)
  # Asynchronous commands of a script start with SIGINT ignored.
  env --default-signal=INT,TERM,HUP vopack compress --force big out 2>/dev/null &
  pid=$!
  # The temporary file has a name, or on Linux none (open, "(deleted)").
  writing() { [[ $(ls -A) != "$before" ]] || ls -l "/proc/$pid/fd" 2>/dev/null | grep -q ' (deleted)$'; }
  for _ in $(seq 2000); do
    writing && break
    sleep 0.005
  done
  writing || die "$signal: no temporary file appeared"
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" 2>/dev/null || status=$?
  ((status > 128)) || die "$signal: the run was not interrupted (exit $status); make big larger"
  expect_content out 'old output'
  [[ $(ls -A) == "$before" ]] || die "$signal: files left: $(ls -A)"
done
