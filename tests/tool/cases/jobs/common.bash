# What the jobs cases share (run-case.sh sources it after ../common.bash):
# a command run on one thread and on several must give the same files, the
# same messages in the same order and the same exit status.

# same_on_every_core FOLDER VERB ARGUMENT...: runs "vopack VERB -j N
# ARGUMENT..." for N = 1, 2 and 4, each in a fresh copy of FOLDER; stdout,
# stderr (the closing line's seconds aside), exit status and the files each
# run leaves in its copy must all agree, and no temporary file may be left.
# The one-thread run's output is then the case's, after a line
# "$ VERB ARGUMENT... (exit CODE)" on stderr; with SUM_STDOUT=1 its stdout
# only as its cksum (members' bytes).
same_on_every_core() {
  local folder=$1 verb=$2 n status
  shift 2
  for n in 1 2 4; do
    rm -rf "run$n"
    cp -a "$folder" "run$n"
    status=0
    (cd "run$n" && vopack "$verb" -j "$n" "$@" >../out$n 2>../err$n) || status=$?
    echo "$status" >"exit$n"
    sed -i -E 's/, [0-9]+\.[0-9]+ s$/, S s/' "err$n"
    (cd "run$n" && files && find . -type f -exec cksum {} + | LC_ALL=C sort -k3) >"tree$n"
    no_temps "run$n" "run$n/out"
  done
  for n in 2 4; do
    cmp -s exit1 "exit$n" || die "$verb $*: exit $(cat "exit$n") on $n threads, $(cat exit1) on one"
    cmp -s out1 "out$n" || die "$verb $*: stdout on $n threads differs: $(diff out1 "out$n" | head -5)"
    cmp -s err1 "err$n" || die "$verb $*: stderr on $n threads differs: $(diff err1 "err$n" | head -5)"
    cmp -s tree1 "tree$n" || die "$verb $*: files on $n threads differ: $(diff tree1 "tree$n" | head -5)"
  done
  echo "\$ $verb $* (exit $(cat exit1))" >&2
  cat err1 >&2
  if [[ ${SUM_STDOUT:-} == 1 ]]; then cksum <out1; else cat out1; fi
}

# The fixture, in folder fixture/: mix.pak, whose members (many, so that
# several threads have work at once) take every way a member can go: sound
# compressed and plain ones, empty ones, a CRC that is off, a stream that
# decodes to another size, a stream damaged midway, a refused name (a stream
# of a file), a name an earlier member hides, stored bytes another member
# shares, stored bytes outside the data area; and good.pak, all sound.
make_mix() {
  mkdir -p fixture/src
  repeat 3000 $'Members go side by side and come back in order.\n' >fixture/src/text.txt
  repeat 2000 "plain bytes " >fixture/src/plain.bin
  : >fixture/src/empty
  vopack compress fixture/src/text.txt t.ost
  cp t.ost broken.ost
  # Bytes in the middle of the stream changed: the tokens there go wrong.
  printf '\377\377\377\377\377\377\377\377' | dd of=broken.ost bs=1 seek=$(($(size t.ost) / 2)) conv=notrunc status=none
  local t="t.ost,$(size fixture/src/text.txt),1" m=() i
  for i in 01 02 03; do m+=("$(hex a$i.txt),$t"); done
  m+=("$(hex plain.bin),fixture/src/plain.bin,-,0" "$(hex bad-crc.txt),$t,badcrc")
  m+=("$(hex short.txt),t.ost,$(($(size fixture/src/text.txt) - 1)),1" "$(hex x:y.txt),$t")
  m+=("$(hex A01.TXT),$t" "$(hex broken.txt),broken.ost,$(size fixture/src/text.txt),1")
  m+=("$(hex empty.txt),fixture/src/empty,-,0" "$(hex empty.ost),fixture/src/empty,0,1")
  for i in 01 02 03 04 05 06 07 08; do m+=("$(hex b$i.txt),$t"); done
  m+=("$(hex shared.txt),$t,offset=0" "$(hex outside.txt),$t,trailer")
  for i in 01 02 03 04 05 06; do m+=("$(hex c$i.txt),$t"); done
  makepack fixture/mix.pak "${m[@]}"
  makepack fixture/good.pak "$(hex a.txt),$t" "$(hex p.bin),fixture/src/plain.bin,-,0"
}
