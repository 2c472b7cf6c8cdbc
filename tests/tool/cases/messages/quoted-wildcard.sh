# A wildcard no file matches. On Windows the tool expands wildcards and says
# none matches; elsewhere the shell does, so one that reaches the tool was
# quoted or matched nothing: it names no file, and the message says why
# rather than refusing "*" as a member name. Nothing is written either way.
mkdir game
printf x >game/a.dat
printf y >b.txt
expect_exit 1 vopack create t.pak 'game/*.txt' b.txt
expect_exit 1 vopack add t.pak b.txt 'game/[xy]?.dat'
expect_missing t.pak
