# What the pack cases share (run-case.sh sources it after ../common.bash).

# The fixture: good.pak, written field by field by makepack: a few MiB of
# text under a Japanese name (stored compressed, from text.ost), an empty
# file, incompressible bytes and a deleted entry; the files it was made of
# in src/.
JNAME=日本語テキスト.txt
JNAME_CP932=93fa967b8cea8365834c835883672e747874
make_fixture() {
  mkdir -p src
  repeat 40000 $'Every member of a pack is found by its name, case-blind from a to z.\n' >"src/$JNAME"
  : >src/empty.dat
  head -c 65536 /dev/urandom >src/noise.bin
  vopack compress "src/$JNAME" text.ost
  makepack good.pak "$JNAME_CP932,text.ost,$(size "src/$JNAME"),1" "$(hex empty.dat),src/empty.dat,-,0" \
    ",src/empty.dat,0,0" "$(hex noise.bin),src/noise.bin,-,0"
}
