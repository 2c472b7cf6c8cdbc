# update takes folders, -x and --names as add does; a short name given
# before is given again, so the second run replaces what the first added.
mkdir -p d/sub
printf one >d/a.txt
printf two >d/sub/b.txt
printf tmp >d/skip.tmp
printf 'long name' >d/README.Debian.gz
vopack create p.pak d/a.txt
printf 'one, again' >d/a.txt
vopack update p.pak d -x '*.tmp' --names short
vopack list p.pak >/dev/null
short=$(vopack list --json p.pak | sed -n 's/.*"name":"\(README[^"]*\)".*/\1/p')
[[ -n $short ]] || die "no short name for README.Debian.gz"
cp p.pak mid.pak
printf 'long name, again' >d/README.Debian.gz
vopack update p.pak d -x '*.tmp' --names short
cp mid.pak ref.pak
pack_reference ref.pak load del "$(hex "$short")" add "$(hex "$short")" d/README.Debian.gz del "$(hex a.txt)" \
  add "$(hex a.txt)" d/a.txt del "$(hex b.txt)" add "$(hex b.txt)" d/sub/b.txt
expect_same p.pak ref.pak
vopack cat p.pak "$short"
echo
no_temps
