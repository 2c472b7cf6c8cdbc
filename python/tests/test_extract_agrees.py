"""The module's extract() and the archiver's ``vopack extract`` on the same
packs and the same folders give the same files (names, bytes, times, links
left or replaced) and refuse the same members: they share one output layer
and one set of extraction names."""
import os
import subprocess

import pytest

import vopack

JAPANESE = "日本語.txt".encode("cp932")

PACKS = {
    "hidden duplicate": [(b"SAME.TXT", b"first"), (b"same.txt", b"second"), (b"OTHER.TXT", b"other")],
    "names that leave": [(b"..", b"evil"), (b"a/b.txt", b"evil"), (b"/etc", b"evil"), (b"GOOD.TXT", b"good")],
    # Full-width capitals are no a to z: two members, two files where case counts.
    "case-blind clash": [("Ａ.TXT".encode("cp932"), b"upper"), ("ａ.TXT".encode("cp932"), b"lower")],
    "japanese and escaped": [(JAPANESE, b"nihongo"), (b"bad\x81.txt", b"escaped"), (b"tab\t.txt", b"tab")],
    "in the way": [(b"A.TXT", b"new a"), (b"L.TXT", b"new l"), (b"D.TXT", b"new d"), (b"N.TXT", b"new n")],
}


def prepare(folder, victim):
    """The same things in the way in each folder: a file, a link to a file
    outside, a folder."""
    folder.mkdir()
    (folder / "A.TXT").write_bytes(b"old a")
    os.utime(folder / "A.TXT", ns=(10**18, 10**18))
    (folder / "L.TXT").symlink_to(victim)
    (folder / "D.TXT").mkdir()


def tree(folder):
    found = {}
    for name in sorted(os.listdir(folder)):
        path = folder / name
        if path.is_symlink():
            found[name] = ("link", os.readlink(path))
        elif path.is_dir():
            found[name] = ("folder",)
        else:
            found[name] = ("file", path.read_bytes(), os.stat(path).st_mtime_ns)
    return found


@pytest.mark.parametrize("force", [False, True], ids=["keep", "force"])
@pytest.mark.parametrize("case", list(PACKS))
def test_module_and_archiver_extract_alike(makepack, tmp_path, archiver, case, force):
    path = makepack(*PACKS[case])
    victim = tmp_path / "victim"
    victim.write_bytes(b"untouched")
    by_tool, by_module = tmp_path / "tool", tmp_path / "module"
    prepare(by_tool, victim)
    prepare(by_module, victim)

    run = subprocess.run([archiver, "extract", "-v", str(path), "-C", str(by_tool)] + (["--force"] if force else []),
                         capture_output=True)
    tool_refusals = [line for line in run.stderr.decode("utf-8", "replace").splitlines() if line.startswith("vopack: ")]

    refused = []
    try:
        with vopack.Pack(path) as pack:
            pack.extract(by_module, overwrite=force)
    except vopack.Error as error:
        refused = error.refused

    assert tree(by_module) == tree(by_tool)
    assert victim.read_bytes() == b"untouched"
    # One message of the archiver's for each refusal of the module's, and
    # each refused member named in one.
    assert (run.returncode != 0) == bool(refused)
    assert len(tool_refusals) == len(refused), (tool_refusals, refused)
    for name, _ in refused:
        assert any(name in line for line in tool_refusals), (name, tool_refusals)
