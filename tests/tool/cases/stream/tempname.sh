# Inputs named as older versions named their temporary files survive.
printf hello >a.vopack-part
vopack compress a.vopack-part a
cp a b.vopack-part
vopack decompress b.vopack-part b 5
expect_content a.vopack-part hello
expect_content b hello
expect_same a b.vopack-part
no_temps
