# A link planted where a temporary file might go is not followed.
stream_input
printf victim >victim
ln -s victim out.vopack-part
expect_vopack 0 compress in.txt out
expect_content victim victim
expect_same out in.ost
