# The stream does not hold its decoded size: compress -v (or on a terminal)
# ends with the SIZE decompress needs, on stderr, so that standard output
# carries the stream alone; -q and a run off a terminal say nothing.
repeat 300 0123456789 >text.txt
: >empty.txt
vopack compress -v text.txt text.ost
vopack decompress text.ost back.txt 3000
expect_same text.txt back.txt
vopack compress -v - - <text.txt >piped.ost
expect_same text.ost piped.ost
vopack compress -v empty.txt empty.ost
vopack compress -q text.txt quiet.ost
vopack compress text.txt plain.ost
