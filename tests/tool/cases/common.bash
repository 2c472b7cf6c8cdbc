# What every case may use; run-case.sh sources it (bash -eu) in the case's
# fresh folder, with vopack, pack_reference and makepack on PATH (the first
# two through the emulator in the Windows build), and VOPACK_PLATFORM
# (posix or windows), VOPACK_EXE (the tool's file) and VOPACK_CASES set.

die() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_exit CODE COMMAND...: COMMAND must end with CODE (the tool: 0 done,
# 1 failed, 2 bad usage; a crash gives none of these). Its output goes to
# the case's, after a line "$ COMMAND (exit CODE)" on stderr, so that the
# expectation files say which command printed what.
expect_exit() {
  local code=$1 status=0
  shift
  echo "\$ $* (exit $code)" >&2
  "$@" || status=$?
  [[ $status == "$code" ]] || die "$*: exit $status, expected $code"
}

expect_same() {
  cmp -s "$1" "$2" || die "$1 and $2 differ"
}

# expect_content FILE TEXT: FILE holds exactly TEXT.
expect_content() {
  [[ -f $1 ]] || die "no file $1"
  printf %s "$2" | cmp -s - "$1" || die "$1 holds '$(head -c 100 "$1" | tr -d '\0')', expected '$2'"
}

expect_missing() {
  local file
  for file; do
    [[ ! -e $file && ! -L $file ]] || die "$file exists"
  done
}

# no_temps [DIR...]: no temporary file of the tool (.vp..., or the library's
# VoTmp...) is left in DIR (the current folder).
no_temps() {
  local dir left
  for dir in "${@:-.}"; do
    left=$({ compgen -G "$dir/.vp*"; compgen -G "$dir/VoTmp*"; } || true)
    [[ -z $left ]] || die "temporary files left in $dir: $left"
  done
}

# only_on PLATFORM: skips the case (exit 77) elsewhere.
only_on() {
  [[ $VOPACK_PLATFORM == "$1" ]] || { echo "a case for $1 only"; exit 77; }
}

# files [DIR]: every path under DIR, sorted, for an exact list in stdout.
files() {
  (cd "${1:-.}" && find . -mindepth 1 | LC_ALL=C sort)
}

# hex TEXT: its bytes in hex, as makepack and pack_reference take names.
hex() {
  printf %s "$1" | od -An -tx1 -v | tr -d ' \n'
}

# repeat COUNT TEXT: TEXT COUNT times over, on stdout.
repeat() {
  local spaces
  printf -v spaces '%*s' "$1" ''
  printf %s "${spaces// /"$2"}"
}

size() {
  stat -c %s "$1"
}

# short_sysfs_file: prints a readable file that holds fewer bytes than its
# size says (a sysfs file: 4096 bytes by its size, a few in fact), as a file
# that shrinks while it is read; prints nothing where there is none.
short_sysfs_file() {
  local file
  for file in /sys/kernel/uevent_seqnum /sys/devices/system/cpu/online /sys/kernel/profiling; do
    if [[ -r $file && $(size "$file") -gt $(wc -c <"$file") ]]; then
      echo "$file"
      return
    fi
  done
}

# mtime FILE: its modification time, UTC, as list prints times.
mtime() {
  date -u -r "$1" +%Y-%m-%dT%H:%M:%SZ
}
