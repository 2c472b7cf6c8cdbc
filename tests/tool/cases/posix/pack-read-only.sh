# A pack the user may not write is not changed by any command, though its
# folder would let the rename replace it. Root may write anything, so the
# commands then run as nobody, in a folder of nobody's.
old_pack
as=()
if [[ $(id -u) == 0 ]]; then
  command -v setpriv >/dev/null || { echo "no setpriv to run as an ordinary user"; exit 77; }
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  "${as[@]}" test -x "$VOPACK_EXE" || { echo "nobody cannot run $VOPACK_EXE"; exit 77; }
fi
mkdir mine
cp small.txt mine/
cd mine || die "no folder"
printf b >b.txt
if [[ $(id -u) == 0 ]]; then chown -R 65534:65534 .; fi
"${as[@]}" vopack create -q p.pak small.txt || die "cannot make p.pak"
"${as[@]}" vopack create -q other.pak b.txt || die "cannot make other.pak"
chmod 444 p.pak
cp -p p.pak p.orig
for command in "add p.pak b.txt" "delete p.pak small.txt" "copy other.pak b.txt p.pak" "create --force p.pak b.txt"; do
  # shellcheck disable=SC2086 # one argument list per word list
  "${as[@]}" vopack $command -q 2>err.txt && die "$command changed a read-only pack"
  grep -q "cannot write: p.pak: Permission denied" err.txt || die "$command: no clear message: $(cat err.txt)"
  cmp -s p.pak p.orig || die "$command: p.pak changed"
  [[ $(stat -c %a p.pak) == 444 ]] || die "$command: mode $(stat -c %a p.pak)"
  no_temps
done
chmod 644 p.pak
"${as[@]}" vopack add -q p.pak b.txt || die "add to a writable pack failed"
