# Bad usage of the pack commands is exit 2 with the command's usage; --help
# and --version answer on stdout.
printf a >a.txt
expect_exit 2 vopack list
expect_exit 2 vopack list --bogus x.pak
expect_exit 2 vopack list --crc-mode sometimes x.pak
expect_exit 2 vopack extract --force --skip x.pak
expect_exit 2 vopack cat x.pak
expect_exit 2 vopack copy a b
expect_exit 2 vopack create x.pak a.txt -j 0
expect_exit 2 vopack add x.pak
vopack list --help
vopack --version
