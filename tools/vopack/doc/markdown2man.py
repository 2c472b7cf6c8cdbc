#!/usr/bin/env python3
"""Turn the tool's Markdown manual into a manual page (roff, man macros).

    markdown2man.py MANUAL.md OUT.1 --name vopack --section 1 \\
        --summary "..." --source "Kavrenta 1.0"

The Markdown it reads is the one our manuals are written in: ATX headings,
paragraphs, "-", "*" and numbered lists (nested, with paragraphs and code
blocks inside), code blocks (indented or fenced), pipe tables, and inline
`code`, **strong**, *emphasis* and [links](target). The first "#" heading
is the page's title and its text up to the first "##" the DESCRIPTION; each
"##" becomes a section, each deeper heading a subsection. Anything else is
kept as a paragraph, so a manual that grows never stops the build.

Every character outside ASCII is written as a groff \\[uXXXX] escape and
every "-" as "\\-", so the page reads the same whatever the reader's locale
and options stay copyable. The page carries no date: built twice, it is
the same file.
"""
import argparse
import re
import sys

# ---------------------------------------------------------------- blocks

LIST_ITEM = re.compile(r"^( {0,3})([-*+]|\d{1,9}[.)])( +|$)")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)[ \t#]*$")
FENCE = re.compile(r"^ {0,3}(```+|~~~+)")
TABLE_RULE = re.compile(r"^ {0,3}\|?[ \t]*:?-+:?[ \t]*(\|[ \t]*:?-+:?[ \t]*)*\|?[ \t]*$")


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


def is_blank(line):
    return not line.strip()


def starts_block(line):
    """Whether a line ends the paragraph above it (no blank line between).
    A wrapped line that happens to start with "3. " goes on the paragraph:
    only "1." starts a numbered list there."""
    item = LIST_ITEM.match(line)
    if item and item.group(2)[0].isdigit() and item.group(2)[:-1] != "1":
        item = None
    return bool(HEADING.match(line) or FENCE.match(line) or item or line.lstrip().startswith("|"))


def split_cells(row):
    """The cells of a table row; a "|" inside `code` or after "\\" is text."""
    row = row.strip()
    if row.startswith("|"):
        row = row[1:]
    if row.endswith("|") and not row.endswith("\\|"):
        row = row[:-1]
    cells, current, in_code, i = [], "", False, 0
    while i < len(row):
        c = row[i]
        if c == "\\" and i + 1 < len(row) and row[i + 1] == "|":
            current += "|"
            i += 2
            continue
        if c == "`":
            in_code = not in_code
        if c == "|" and not in_code:
            cells.append(current.strip())
            current = ""
        else:
            current += c
        i += 1
    cells.append(current.strip())
    return cells


def parse_blocks(lines):
    """Blocks of lines already freed of their container's indent:
    ("heading", level, text), ("para", text), ("code", lines),
    ("table", header, rows), ("list", ordered, items) with items lists of blocks."""
    blocks, i, n = [], 0, len(lines)
    while i < n:
        line = lines[i]
        if is_blank(line):
            i += 1
            continue
        m = HEADING.match(line)
        if m:
            blocks.append(("heading", len(m.group(1)), m.group(2)))
            i += 1
            continue
        m = FENCE.match(line)
        if m:
            fence, body = m.group(1), []
            i += 1
            while i < n and not lines[i].strip().startswith(fence):
                body.append(lines[i])
                i += 1
            blocks.append(("code", body))
            i += 1
            continue
        if indent_of(line) >= 4:
            body = []
            while i < n and (is_blank(lines[i]) or indent_of(lines[i]) >= 4):
                body.append(lines[i][4:])
                i += 1
            while body and is_blank(body[-1]):
                body.pop()
            blocks.append(("code", body))
            continue
        if line.lstrip().startswith("|") and i + 1 < n and TABLE_RULE.match(lines[i + 1]):
            header = split_cells(line)
            rows = []
            i += 2
            while i < n and lines[i].lstrip().startswith("|"):
                rows.append(split_cells(lines[i]))
                i += 1
            blocks.append(("table", header, rows))
            continue
        m = LIST_ITEM.match(line)
        if m:
            i = parse_list(lines, i, blocks)
            continue
        text = [line.strip()]
        i += 1
        while i < n and not is_blank(lines[i]) and not starts_block(lines[i]):
            text.append(lines[i].strip())
            i += 1
        blocks.append(("para", " ".join(text)))
    return blocks


def parse_list(lines, i, blocks):
    """One list from lines[i]; returns the index after it."""
    n = len(lines)
    first = LIST_ITEM.match(lines[i])
    ordered = first.group(2)[0].isdigit()
    base = indent_of(lines[i])
    items = []
    while i < n:
        m = LIST_ITEM.match(lines[i])
        if not m or m.group(2)[0].isdigit() != ordered or indent_of(lines[i]) != base:
            break
        content = len(m.group(0)) if m.group(3) else len(m.group(0)) + 1
        body = [lines[i][len(m.group(0)):]]
        i += 1
        while i < n:
            line = lines[i]
            if is_blank(line):
                # A blank line keeps the item open only if what follows is
                # indented to its content.
                j = i
                while j < n and is_blank(lines[j]):
                    j += 1
                if j < n and indent_of(lines[j]) >= content:
                    body.extend([""] * (j - i))
                    i = j
                    continue
                break
            if indent_of(line) >= content:
                body.append(line[content:])
            elif LIST_ITEM.match(line) or starts_block(line):
                break
            else:  # a lazy continuation of the item's paragraph
                body.append(line.strip())
            i += 1
        items.append(parse_blocks(body))
        # Blank lines between items keep the list going.
        j = i
        while j < n and is_blank(lines[j]):
            j += 1
        if j < n and LIST_ITEM.match(lines[j]) and indent_of(lines[j]) == base:
            i = j
        else:
            break
    blocks.append(("list", ordered, items))
    return i


# ---------------------------------------------------------------- roff


def escape_char(c):
    if c == "\\":
        return "\\(rs"
    if c == "-":
        return "\\-"
    if ord(c) < 128:
        return c
    return "\\[u%04X]" % ord(c) if ord(c) <= 0xFFFF else "\\[u%X]" % ord(c)


def escape(text):
    return "".join(escape_char(c) for c in text)


INLINE = re.compile(
    r"(?P<code>`+)(?P<codetext>.+?)(?P=code)"
    r"|\[(?P<linktext>[^\]]+)\]\((?P<target>[^)\s]+)\)"
    r"|\*\*(?P<strong>\S(?:.*?\S)?)\*\*"
    r"|(?<![\w*])\*(?P<em>\S(?:[^*]*?\S)?)\*(?![\w*])"
)


def inline(text):
    """Markdown inline text to roff; the result holds no line break."""
    out, pos = [], 0
    for m in INLINE.finditer(text):
        out.append(escape(text[pos : m.start()]))
        if m.group("code"):
            out.append("\\fB" + escape(m.group("codetext").strip()) + "\\fR")
        elif m.group("linktext") is not None:
            out.append(inline(m.group("linktext")))
            target = m.group("target")
            if re.match(r"^[a-z]+://", target):
                out.append(" <" + escape(target) + ">")
        elif m.group("strong") is not None:
            out.append("\\fB" + inline(m.group("strong")) + "\\fR")
        else:
            out.append("\\fI" + inline(m.group("em")) + "\\fR")
        pos = m.end()
    out.append(escape(text[pos:]))
    return "".join(out)


def text_line(roff):
    """A line of running text: a leading "." or "'" would be read as a request."""
    return "\\&" + roff if roff[:1] in (".", "'") else roff


def macro_argument(text):
    return '"' + inline(text).replace('"', "\\(dq") + '"'


class Writer:
    def __init__(self):
        self.out = []
        self.uses_tables = False

    def emit(self, *lines):
        self.out.extend(lines)

    def blocks(self, blocks, depth=0):
        first = True
        for block in blocks:
            self.block(block, depth, first)
            first = False

    def paragraph_start(self, depth, first):
        # Inside a list item the item's own .IP starts the first paragraph;
        # the next ones keep its indent.
        if depth == 0:
            self.emit(".PP")
        elif not first:
            self.emit(".IP")

    def block(self, block, depth, first):
        kind = block[0]
        if kind == "heading":
            level, text = block[1], block[2]
            if level <= 2:
                self.emit(".SH " + macro_argument(text.upper()))
            else:
                self.emit(".SS " + macro_argument(text))
        elif kind == "para":
            self.paragraph_start(depth, first)
            self.emit(text_line(inline(block[1])))
        elif kind == "code":
            self.paragraph_start(depth, first)
            self.emit(".RS 4", ".nf")
            for line in block[1]:
                self.emit(text_line(escape(line.rstrip())))
            self.emit(".fi", ".RE")
        elif kind == "table":
            self.table(block[1], block[2], depth, first)
        elif kind == "list":
            self.list(block[1], block[2], depth, first)

    def list(self, ordered, items, depth, first):
        if depth > 0:
            self.emit(".RS 2")
        width = 4 if ordered else 2
        for number, item in enumerate(items, 1):
            tag = "%d." % number if ordered else "\\(bu"
            self.emit('.IP "%s" %d' % (tag, width))
            # The item's first paragraph follows its .IP directly.
            self.blocks(item, depth + 1)
        if depth > 0:
            self.emit(".RE")

    def table(self, header, rows, depth, first):
        self.uses_tables = True
        columns = max([len(header)] + [len(r) for r in rows])

        def cells(row):
            return [inline(c) for c in row] + [""] * (columns - len(row))

        self.paragraph_start(depth, first)
        self.emit(".TS", "tab(\t);")
        # The last column takes the width left, its text filled.
        self.emit(" ".join(["lB"] * columns), " ".join(["l"] * (columns - 1) + ["lx"]) + ".")
        self.emit("\t".join(cells(header)), "_")
        for row in rows:
            self.emit("\t".join("T{\n" + text_line(c) + "\nT}" for c in cells(row)))
        self.emit(".TE")


def convert(markdown, name, section, summary, source):
    lines = markdown.expandtabs(4).splitlines()
    blocks = parse_blocks(lines)
    # The "#" heading is the page's title, not a section of it.
    if blocks and blocks[0][0] == "heading" and blocks[0][1] == 1:
        blocks = blocks[1:]
    writer = Writer()
    writer.emit(
        '.TH %s %s "" %s "User Commands"' % (escape(name.upper()), section, macro_argument(source)),
        ".SH NAME",
        "%s \\- %s" % (escape(name), inline(summary)),
    )
    # Names, options and paths must not be split at a line's end.
    writer.emit(".nh")
    if not blocks or blocks[0][0] != "heading":
        writer.emit(".SH DESCRIPTION")
    writer.blocks(blocks)
    head = ["'\\\" t"] if writer.uses_tables else []
    return "\n".join(head + writer.out) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Markdown manual to a manual page")
    parser.add_argument("markdown")
    parser.add_argument("output")
    parser.add_argument("--name", required=True)
    parser.add_argument("--section", default="1")
    parser.add_argument("--summary", required=True, help="the line after the name in NAME")
    parser.add_argument("--source", default="", help="the page's footer, e.g. the package and version")
    args = parser.parse_args()
    with open(args.markdown, encoding="utf-8") as f:
        markdown = f.read()
    page = convert(markdown, args.name, args.section, args.summary, args.source)
    with open(args.output, "w", encoding="ascii", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    sys.exit(main())
