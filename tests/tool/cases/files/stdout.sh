# Output lost on standard output: said once, with the system's reason.
printf "the member's bytes" >a.txt
vopack create -q p.pak a.txt
expect_exit 1 vopack cat p.pak a.txt >/dev/full
expect_exit 1 vopack list p.pak >/dev/full
expect_exit 1 vopack crc a.txt >/dev/full
expect_exit 1 vopack --help >/dev/full
