# A symbolic link in the way of any file a command writes exists: kept
# without --force (a link to nothing too); --force replaces the link itself
# by a regular file and never writes through it, so the file it names (here
# victim) is untouched and a link to nothing makes no file where it points.
only_on posix
printf member >m.txt
vopack create -q src.pak m.txt
vopack compress m.txt m.ost
rm m.txt
printf victim >victim
for row in "victim out compress m.ost out" "nowhere out decompress m.ost out 6" "victim m.txt extract src.pak" \
  "nowhere m.txt extract src.pak" "victim out create out m.ost" "nowhere out create out m.ost"; do
  read -r points link command args <<<"$row"
  rm -f out m.txt
  ln -s "$points" "$link"
  # shellcheck disable=SC2086
  expect_exit 1 vopack "$command" $args
  [[ -L $link ]] || die "$command: the link was replaced without --force"
  # shellcheck disable=SC2086
  vopack "$command" --force $args
  [[ -f $link && ! -L $link ]] || die "$command --force: the link stayed"
  expect_content victim victim
  [[ ! -e nowhere ]] || die "$command --force: written through a link to nothing"
done
no_temps
