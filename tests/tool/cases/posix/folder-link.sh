# -C names its folder through a link: followed, as tar -C and unzip -d follow
# it; links inside the folder are still never written through (--force
# replaces such a link by the file), and a link to nothing is no folder.
stream_input
printf member >m.txt
vopack create -q p.pak m.txt
mkdir real
ln -s real linkdir
expect_vopack 0 extract p.pak -C linkdir
[[ -L linkdir ]] || die "the link was replaced"
expect_content real/m.txt member
printf victim >victim
rm real/m.txt
ln -s ../victim real/m.txt
expect_vopack 1 extract p.pak -C linkdir
[[ $ERR == *"exists (--force replaces it"* && -L real/m.txt ]] || die "a link inside DIR not kept: $ERR"
expect_vopack 0 extract --force p.pak -C linkdir
[[ ! -L real/m.txt && $(cat victim) == victim ]] || die "written through a link inside DIR"
expect_content real/m.txt member
ln -s nowhere dangling
expect_vopack 1 extract p.pak -C dangling
[[ ! -e nowhere ]] || die "a link to nothing was followed"
no_temps . real
