# Control bytes of file names never reach the terminal raw: every path a
# message or an output line quotes shows them as \xNN, as "refused name:"
# does and as tar does, so a name someone else chose cannot set the
# terminal's title or clear the screen.
title=$'\e]0;owned\a'
clear=$'\e[2J'
# Not expect_exit, which would echo the command's raw bytes itself.
fails() {
  local status=0
  "$@" || status=$?
  [[ $status == 1 ]] || die "exit $status, expected 1"
}
mkdir "d$title"
printf x >"d$title/a.txt"
mkfifo "d$title/fifo$clear"
printf y >"b$clear.txt"
printf z >"c$clear.txt"
vopack create p.pak "d$title" -q
fails vopack create q.pak "gone$title.txt" --name gone.txt -q
fails vopack create q.pak "d$title" --name "x$clear.txt"
fails vopack create q.pak "b$clear.txt"
fails vopack create q.pak -T "gone$title.lst"
fails vopack extract p.pak -C "b$clear.txt"
vopack crc "b$clear.txt"
cp p.pak "p$title.pak"
vopack test "p$title.pak"
vopack create r.pak "c$clear.txt" --names short -q
vopack add -v r.pak "d$title/a.txt" --name "a$clear.txt" --names short 2>/dev/null
