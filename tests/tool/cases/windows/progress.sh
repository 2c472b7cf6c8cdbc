# The progress bar on a terminal redraws in place with "\r" and spaces,
# never escape sequences (which a Windows console without virtual-terminal
# processing shows as they are), stays within the width so the terminal
# never wraps, and is blanked at the end. Under Wine the console itself
# draws onto the terminal with escape sequences of its own, so what the
# terminal shows is worked out (screen.awk) and judged.
head -c 3000000 /dev/urandom >big
script -qec 'vopack create big.pak big' /dev/null >terminal.out </dev/null
[[ -s big.pak ]] || die "no pack"
if [[ $VOPACK_PLATFORM == posix ]]; then
  ! grep -q $'\x1b' terminal.out || die "an escape sequence on the terminal"
fi
LC_ALL=C awk -f "$VOPACK_CASES/windows/screen.awk" terminal.out
