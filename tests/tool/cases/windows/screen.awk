# What a terminal shows after the bytes of the file, as far as the progress
# case needs: "\r", "\n", printable bytes, and the sequences a console draws
# with (cursor forward, erase to the end of the line; the rest move nothing).
# Prints whether the bar was drawn, then each row by kind: "bar" (a bar left
# behind), "escape" (an escape sequence shown as text), "text", "blank".
BEGIN { RS = "\001" }
{ text = text $0 }
END {
  row = 0; col = 0; last = 0; drawn = 0; wide = 0
  n = length(text)
  for (i = 1; i <= n; i++) {
    c = substr(text, i, 1)
    if (c == "\033" && substr(text, i + 1, 1) == "[") {
      j = i + 2
      while (j <= n && substr(text, j, 1) ~ /[0-9;?]/) j++
      final = substr(text, j, 1)
      count = substr(text, i + 2, j - i - 2) + 0
      if (final == "C") col += count > 0 ? count : 1
      else if (final == "K") screen[row] = substr(screen[row], 1, col)
      i = j
      continue
    }
    if (c == "\r" || c == "\n") {
      if (screen[row] ~ /creating \[/) drawn++
      if (length(screen[row]) >= 80) wide++
      if (c == "\n") row++
      col = 0
      if (row > last) last = row
      continue
    }
    line = screen[row]
    while (length(line) < col) line = line " "
    screen[row] = substr(line, 1, col) c substr(line, col + 2)
    col++
  }
  print (drawn > 0 ? "bar drawn" : "no bar drawn")
  if (wide > 0) print "a line reached the last column"
  for (r = 0; r <= last; r++) {
    if (screen[r] ~ /creating/) print "bar"
    else if (screen[r] ~ /\033|\[K/) print "escape"
    else if (screen[r] ~ /[^ ]/) print "text"
    else if (r < last) print "blank"
  }
}
