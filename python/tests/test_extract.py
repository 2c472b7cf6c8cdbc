"""Extraction with the archiver's name safety: nothing is written outside
the folder, through a link, or over a file unless asked; each file appears
only once complete; one refusal does not stop the others."""
import os

import pytest

import vopack
from conftest import FILETIME_2020, temporaries

TEXT = b"extracted whole or not at all\n" * 500


def test_every_member_with_its_time(makepack, tmp_path, quiet):
    path = makepack((b"A.TXT", b"a"), (b"\x93\xfa\x96{.txt", vopack.compress(TEXT), len(TEXT), 1), (b"", b"gone"))
    out = tmp_path / "out"
    with vopack.Pack(path) as pack:
        written = pack.extract(out)
    assert written == [str(out / "A.TXT"), str(out / "日本.txt")]
    assert (out / "日本.txt").read_bytes() == TEXT
    assert os.stat(out / "A.TXT").st_mtime_ns == (FILETIME_2020 - 116444736000000000) * 100
    assert sorted(os.listdir(out)) == ["A.TXT", "日本.txt"]


def test_chosen_members(makepack, tmp_path):
    with vopack.Pack(makepack((b"A.TXT", b"a"), (b"B.TXT", b"b"), (b"C.TXT", b"c"))) as pack:
        pack.extract(tmp_path / "out", members=["c.txt", pack.getmember("A.TXT")])
    assert sorted(os.listdir(tmp_path / "out")) == ["A.TXT", "C.TXT"]


@pytest.mark.parametrize(
    "name,result",
    [
        pytest.param(b"..", "prNameRefused", id="dot dot"),
        pytest.param(b"a/b.txt", "prNameRefused", id="a separator"),
        pytest.param(b"/etc", "prNameRefused", id="absolute"),
    ],
)
def test_names_that_would_leave_the_folder(makepack, tmp_path, name, result, quiet):
    path = makepack((b"GOOD.TXT", b"good"), (name, b"evil"))
    out = tmp_path / "out"
    with vopack.Pack(path) as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.extract(out)
    assert caught.value.result == result
    assert os.listdir(out) == ["GOOD.TXT"]  # the others are still written
    assert sorted(os.listdir(tmp_path)) == ["made.pak", "out", "stored1", "stored2"]


def test_existing_files_links_and_overwrite(makepack, tmp_path, quiet):
    path = makepack((b"A.TXT", b"new a"), (b"L.TXT", b"new l"))
    out = tmp_path / "out"
    out.mkdir()
    (out / "A.TXT").write_bytes(b"old a")
    victim = tmp_path / "victim"
    victim.write_bytes(b"untouched")
    (out / "L.TXT").symlink_to(victim)
    with vopack.Pack(path) as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.extract(out)
        assert caught.value.result == "prExists"
        assert [name for name, _ in caught.value.refused] == ["A.TXT", "L.TXT"]
        assert caught.value.written == []
        assert (out / "A.TXT").read_bytes() == b"old a" and (out / "L.TXT").is_symlink()
        # overwrite replaces the file and the link itself, as vopack extract
        # --force does, never writing through the link.
        assert pack.extract(out, overwrite=True) == [str(out / "A.TXT"), str(out / "L.TXT")]
        assert (out / "A.TXT").read_bytes() == b"new a"
    assert victim.read_bytes() == b"untouched"
    assert not (out / "L.TXT").is_symlink() and (out / "L.TXT").read_bytes() == b"new l"
    assert temporaries(out) == []


def test_a_member_hidden_by_an_earlier_one_of_the_same_name(makepack, tmp_path, quiet):
    path = makepack((b"SAME.TXT", b"first"), (b"same.txt", b"second"))
    with vopack.Pack(path) as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.extract(tmp_path / "out")
        assert caught.value.result == "prNameRefused"
        assert pack.read(pack.members()[1]) == b"second"  # by index it is there
    assert (tmp_path / "out" / "SAME.TXT").read_bytes() == b"first"


def test_a_damaged_member_leaves_no_file(makepack, tmp_path, quiet):
    path = makepack((b"A.TXT", b"abc", None, 0, "badcrc"), (b"B.TXT", b"b"))
    with vopack.Pack(path, check="each") as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.extract(tmp_path / "out")
    assert caught.value.result == "prCrcMismatch"
    assert os.listdir(tmp_path / "out") == ["B.TXT"]


def test_the_folder_is_made_and_must_be_one(makepack, tmp_path):
    (tmp_path / "file").write_bytes(b"")
    with vopack.Pack(makepack((b"A.TXT", b"a"))) as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.extract(tmp_path / "file")
        assert caught.value.result == "prCannotOpen"
        # Made with every folder missing above it, as unzip -d and 7z -o make it.
        assert pack.extract(tmp_path / "no" / "such") == [str(tmp_path / "no" / "such" / "A.TXT")]


def test_patterns_and_one_error_listing_the_refused(makepack, tmp_path, quiet):
    path = makepack((b"A.TXT", b"a"), (b"B.DAT", b"b"), (b"..", b"evil"), (b"a/b.txt", b"evil"), (b"C.TXT", b"c"))
    out = tmp_path / "out"
    with vopack.Pack(path) as pack:
        assert pack.extract(out, members=["?.txt", b"B.DAT"]) == [str(out / "A.TXT"), str(out / "B.DAT"),
                                                                  str(out / "C.TXT")]
        with pytest.raises(vopack.Error) as caught:
            pack.extract(tmp_path / "again", members=["*", "[xy]*", "a*"])
    error = caught.value
    assert error.result == "prNotFound"  # the first refusal's
    assert str(error).startswith("[prNotFound] [xy]*: ") and "2 more" in str(error)
    assert [name for name, _ in error.refused] == ["[xy]*", "..", "a/b.txt"]
    assert all(reason for _, reason in error.refused)
    assert sorted(os.listdir(tmp_path / "again")) == ["A.TXT", "B.DAT", "C.TXT"]
