# What the POSIX cases share (run-case.sh sources it after ../common.bash).
# These cases run only in the native build; vopack is the tool itself, so
# they may limit it (ulimit), signal it by its PID or run it as another user.

# old_pack: old.pak, of small.txt, and big.txt (large, compressible) to add
# to it; unchanged says old.pak is still what it was (old.orig).
old_pack() {
  seq 1 200000 >small.txt
  seq 1 3000000 >big.txt
  vopack create -q old.pak small.txt
  cp old.pak old.orig
}
unchanged() {
  cmp -s old.pak old.orig || die "old.pak changed"
  vopack test -q old.pak || die "old.pak unreadable"
}

# stream_input: in.txt and its stream in.ost, of STREAM_SIZE bytes decoded.
stream_input() {
  printf 'the input of every case\n' >in.txt
  vopack compress in.txt in.ost
  # shellcheck disable=SC2034 # for the cases
  STREAM_SIZE=$(size in.txt)
}

# expect_vopack CODE ARGS...: the tool (at most 20 seconds) must end with
# CODE; its stdout goes to out.txt, its stderr to ERR.
expect_vopack() {
  local code=$1 status=0
  shift
  timeout 20 vopack "$@" >out.txt 2>err.txt || status=$?
  ERR=$(cat err.txt)
  [[ $status == "$code" ]] || die "vopack $*: exit $status, expected $code: $ERR"
}
