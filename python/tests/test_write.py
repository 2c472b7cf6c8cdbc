"""Making and changing packs: what is written reads back, names the pack
would change or the systems could not extract are refused before anything
is written, and a change replaces the file whole or not at all."""
import datetime as dt
import os
import stat
import subprocess
import sys

import pytest

import vopack
from conftest import temporaries

UTC = dt.timezone.utc
TEXT = b"member names are cp932, 8.3-like\n" * 300


def test_create_add_delete_rename_and_read_back(tmp_path, quiet):
    source = tmp_path / "notes.txt"
    source.write_bytes(TEXT)
    os.utime(source, ns=(0, 1_600_000_000_123_456_700))
    path = tmp_path / "new.pak"
    when = dt.datetime(2021, 5, 6, 7, 8, 9, 123456, tzinfo=UTC)
    with vopack.Pack(path, "w") as pack:
        pack.add(source)  # its base name
        pack.add(source, name="PLAIN.TXT", compress=False)
        pack.add_bytes("日本語.dat", b"\x00\x01" * 1000, time=when)
        pack.add_bytes(b"RAW.BIN", os.urandom(3000))  # does not compress: stored plain
        pack.add_bytes("EMPTY", b"")
        # Nothing on disk until the pack is closed.
        assert not path.exists()
    with vopack.Pack(path) as pack:
        members = {m.name: m for m in pack}
        assert list(members) == ["notes.txt", "PLAIN.TXT", "日本語.dat", "RAW.BIN", "EMPTY"]
        assert members["notes.txt"].compressed and not members["PLAIN.TXT"].compressed
        assert not members["RAW.BIN"].compressed
        assert members["notes.txt"].time == dt.datetime.fromtimestamp(1_600_000_000.1234567, UTC).replace(microsecond=123456)
        assert members["日本語.dat"].time == when
        assert pack.read("notes.txt") == pack.read("PLAIN.TXT") == TEXT
        assert pack.test() == []
    before = path.read_bytes()
    with vopack.Pack(path, "a") as pack:
        pack.delete("plain.txt")
        pack.rename("notes.txt", "README.TXT")
        pack.add_bytes("PLAIN.TXT", b"again")  # a deleted member's name is free again
    with vopack.Pack(path) as pack:
        assert pack.names() == ["README.TXT", "日本語.dat", "RAW.BIN", "EMPTY", "PLAIN.TXT"]
        assert pack.read("PLAIN.TXT") == b"again" and pack.read("README.TXT") == TEXT
        assert len(pack.members(include_deleted=True)) == 6
    assert path.read_bytes() != before
    assert temporaries(tmp_path) == []


def test_modes(tmp_path):
    path = tmp_path / "p.pak"
    with vopack.Pack(path, "a") as pack:  # a missing pack is made
        pack.add_bytes("A.TXT", b"a")
    with pytest.raises(vopack.Error) as caught:
        vopack.Pack(path, "x")
    assert caught.value.result == "prExists"
    with vopack.Pack(path, "w") as pack:  # replaced by an empty one
        pass
    with vopack.Pack(path) as pack:
        assert pack.members() == []
        with pytest.raises(vopack.Error) as caught:
            pack.add_bytes("B.TXT", b"b")
        assert caught.value.result == "prReadOnly"
    with vopack.Pack(tmp_path / "new.pak", "x") as pack:
        pack.add_bytes("C.TXT", b"c")
    assert vopack.Pack(tmp_path / "new.pak").names() == ["C.TXT"]
    with pytest.raises(ValueError):
        vopack.Pack(path, "rw")


@pytest.mark.parametrize(
    "name",
    [
        pytest.param("README.Debian.gz", id="base and extension cut"),
        pytest.param("ABCDEFGHIJKLMNOPQRSTUVWXYZ", id="over 21 bytes without a dot"),
        pytest.param("A.TEXT", id="extension cut"),
        pytest.param(".profile", id="no base: a deleted entry"),
        pytest.param("NAME.", id="a dot that would be dropped"),
        pytest.param("", id="empty"),
        pytest.param("a/b.txt", id="a separator"),
        pytest.param("CON.txt", id="a Windows device"),
        pytest.param("what?.txt", id="a character Windows refuses"),
        pytest.param("smile\U0001F600", id="no cp932 character"),
        pytest.param(b"A\x00B.TXT", id="a zero byte"),
        pytest.param("taken.TXT", id="taken, case aside"),
    ],
)
def test_refused_names_change_nothing(tmp_path, name, quiet):
    path = tmp_path / "p.pak"
    with vopack.Pack(path, "w") as pack:
        pack.add_bytes("TAKEN.TXT", b"t")
    before = path.read_bytes()
    with vopack.Pack(path, "a") as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.add_bytes(name, b"data")
        assert caught.value.result == "prNameRefused"
        with pytest.raises(vopack.Error):
            pack.rename("TAKEN.TXT", name) if name != "taken.TXT" else pack.rename("TAKEN.TXT", "TAKEN.TXT_")
        assert pack.names() == ["TAKEN.TXT"]
    assert path.read_bytes() == before


def test_a_rename_may_change_only_the_case(tmp_path):
    with vopack.Pack(tmp_path / "p.pak", "w") as pack:
        pack.add_bytes("NAME.TXT", b"n")
        pack.rename("NAME.TXT", "name.txt")
        assert pack.names() == ["name.txt"]


@pytest.mark.parametrize(
    "make,errno_expected",
    [
        pytest.param(lambda folder: folder / "missing.txt", True, id="missing"),
        pytest.param(lambda folder: folder, True, id="a folder"),
    ],
)
def test_sources_that_cannot_be_added(tmp_path, make, errno_expected, quiet):
    with vopack.Pack(tmp_path / "p.pak", "w") as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.add(make(tmp_path), name="X.TXT")
        assert caught.value.result == "prSourceOpen"
        assert (caught.value.errno is not None) == errno_expected
        assert pack.names() == []


def test_a_failed_block_leaves_the_pack_as_it_was(tmp_path):
    path = tmp_path / "p.pak"
    with vopack.Pack(path, "w") as pack:
        pack.add_bytes("A.TXT", b"a")
    before = path.read_bytes()
    with pytest.raises(RuntimeError):
        with vopack.Pack(path, "a") as pack:
            pack.add_bytes("B.TXT", TEXT)
            pack.delete("A.TXT")
            raise RuntimeError("stop")
    assert path.read_bytes() == before
    # Dropped without close, or discarded: the same.
    pack = vopack.Pack(path, "a")
    pack.add_bytes("C.TXT", b"c")
    del pack
    discarded = vopack.Pack(path, "a")
    discarded.delete("A.TXT")
    discarded.discard()
    assert path.read_bytes() == before
    assert temporaries(tmp_path) == []


def test_a_new_pack_over_an_existing_file_is_made_beside_it(tmp_path):
    # Until close the old file is untouched: a reader sees it whole.
    path = tmp_path / "p.pak"
    with vopack.Pack(path, "w") as pack:
        pack.add_bytes("OLD.TXT", b"old")
    with vopack.Pack(path, "w") as pack:
        pack.add_bytes("NEW.TXT", b"new")
        assert vopack.Pack(path).names() == ["OLD.TXT"]
        # Built as the archiver builds a pack: in a file that has no name
        # until it replaces the old one, so nothing else shows beside it.
        assert temporaries(tmp_path) == []
    assert vopack.Pack(path).names() == ["NEW.TXT"]


KILLED_WHILE_CHANGING = """
import sys, time, vopack
pack = vopack.Pack(sys.argv[1], sys.argv[2])
pack.add_bytes("NEW.TXT", b"new" * 100000)
print("written", flush=True)
time.sleep(60)
"""


def _pack_for_a_child(tmp_path):
    """A one-member pack, its bytes, and the environment in which a child
    Python imports this same module."""
    path = tmp_path / "p.pak"
    with vopack.Pack(path, "w") as pack:
        pack.add_bytes("OLD.TXT", b"old")
    module_folder = os.path.dirname(os.path.dirname(os.path.abspath(vopack.__file__)))
    return path, path.read_bytes(), dict(os.environ, PYTHONPATH=module_folder)


@pytest.mark.parametrize("mode", ["w", "a"])
def test_a_change_killed_outright_leaves_nothing_behind(tmp_path, mode):
    # SIGKILL runs no clean-up: only a file that never had a name goes with the process.
    path, before, env = _pack_for_a_child(tmp_path)
    child = subprocess.Popen([sys.executable, "-c", KILLED_WHILE_CHANGING, str(path), mode], stdout=subprocess.PIPE,
                             env=env)
    try:
        assert child.stdout.readline() == b"written\n"
    finally:
        child.kill()
        child.wait()
        child.stdout.close()
    assert path.read_bytes() == before
    assert sorted(p.name for p in tmp_path.iterdir()) == ["p.pak"]


def test_permissions_and_links_are_kept(tmp_path):
    real = tmp_path / "real.pak"
    with vopack.Pack(real, "w") as pack:
        pack.add_bytes("A.TXT", b"a")
    real.chmod(0o640)
    link = tmp_path / "link.pak"
    link.symlink_to(real)
    with vopack.Pack(link, "a") as pack:
        pack.add_bytes("B.TXT", b"b")
    assert link.is_symlink()
    assert vopack.Pack(real).names() == ["A.TXT", "B.TXT"]
    assert stat.S_IMODE(real.stat().st_mode) == 0o640


def test_a_pack_cannot_replace_a_folder(tmp_path):
    (tmp_path / "dir.pak").mkdir()
    with pytest.raises(vopack.Error) as caught:
        vopack.Pack(tmp_path / "dir.pak", "w")
    assert caught.value.result == "prExists"
    assert temporaries(tmp_path) == []


def test_a_time_a_member_cannot_hold(tmp_path):
    with vopack.Pack(tmp_path / "p.pak", "w") as pack:
        with pytest.raises(ValueError):
            pack.add_bytes("A.TXT", b"a", time=dt.datetime(1600, 12, 31, tzinfo=UTC))
        pack.add_bytes("B.TXT", b"b", time=0)  # seconds since 1970
        assert pack.getmember("B.TXT").time == dt.datetime(1970, 1, 1, tzinfo=UTC)


FILE_SIZE_LIMITED = """
import errno, resource, signal, sys, vopack
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit fails with EFBIG instead
resource.setrlimit(resource.RLIMIT_FSIZE, (65536, 65536))
try:
    with vopack.Pack(sys.argv[1], "a") as pack:
        pack.add_bytes("BIG.DAT", bytes(range(256)) * 1024, compress=False)
except vopack.Error as error:
    print(error.result, errno.errorcode.get(error.errno), str(error).startswith("[" + error.result + "]"))
"""


def test_a_failed_write_keeps_the_systems_error_number(tmp_path):
    # The file layer reports the failure in words; the error keeps the number too.
    path, before, env = _pack_for_a_child(tmp_path)
    done = subprocess.run([sys.executable, "-c", FILE_SIZE_LIMITED, str(path)], env=env, capture_output=True,
                          check=True)
    assert done.stdout.split() == [b"prShortWrite", b"EFBIG", b"True"]
    assert path.read_bytes() == before
    assert sorted(p.name for p in tmp_path.iterdir()) == ["p.pak"]
