# Standard input that cannot be read (closed) is reported with the system's
# reason, and nothing is written: no OUTPUT, no pack, no temporary file.
only_on posix
printf 'some text' >a.txt
expect_exit 1 vopack compress - out.ost <&-
printf 'a.txt\n-\tin.txt\n' >list
expect_exit 1 vopack create p.pak -T list <&-
expect_missing out.ost p.pak
no_temps
