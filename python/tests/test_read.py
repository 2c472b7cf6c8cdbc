import datetime as dt
import io

import pytest

import vopack
from conftest import FILETIME_2020

UTC = dt.timezone.utc
TEXT = b"the catalogue starts at 16 + DataSize\n" * 400


def test_listing_and_reading_a_pack_made_field_by_field(makepack, quiet):
    stream = vopack.compress(TEXT)
    path = makepack(
        (b"PLAIN.TXT", b"hello\n"),
        (b"\x93\xfa\x96{.txt", TEXT, None, 0, "nocrc"),  # 日本.txt, no CRC
        (b"", b"deleted bytes"),
        (b"PACKED.DAT", stream, len(TEXT), 1, "time=0"),
        (b"EMPTY", b""),
    )
    with vopack.Pack(path) as pack:
        members = pack.members()
        assert [m.name for m in members] == ["PLAIN.TXT", "日本.txt", "PACKED.DAT", "EMPTY"]
        assert [m.index for m in members] == [0, 1, 3, 4]
        plain, japanese, packed, empty = members
        assert japanese.raw_name == b"\x93\xfa\x96{.txt"
        assert (plain.size, plain.stored_size, plain.compressed, plain.crc) == (6, 6, False, vopack.crc16(b"hello\n"))
        assert (packed.size, packed.stored_size, packed.compressed) == (len(TEXT), len(stream), True)
        assert packed.crc == vopack.crc16(stream)  # the CRC of the stored bytes
        assert japanese.crc is None
        assert plain.time == dt.datetime(2020, 1, 2, 3, 4, 5, tzinfo=UTC)
        assert plain.filetime == FILETIME_2020
        assert packed.time == dt.datetime(1601, 1, 1, tzinfo=UTC)
        # Read by name (a to z case-blind, as the pack looks names up), by member, as a file.
        assert pack.read("plain.txt") == b"hello\n"
        assert pack.read("日本.txt") == TEXT
        assert pack.read(packed) == TEXT
        assert pack.read(b"EMPTY") == b""
        assert pack.open("PACKED.DAT").read(4) == TEXT[:4]
        assert "packed.dat" in pack and "nothing" not in pack
        assert "" not in pack  # the empty name names no member, though a deleted entry reads back so
        assert pack.getmember("Packed.Dat") == packed
        assert [m.raw_name for m in pack.members(include_deleted=True)][2] == b""
        assert pack.test() == []


def test_the_same_pack_from_bytes_and_from_a_file_object(makepack):
    path = makepack((b"A.TXT", b"aaa"), (b"B.TXT", b"bbb"))
    data = path.read_bytes()
    with vopack.Pack(path) as from_file:
        expected = from_file.members()
    for source in (data, bytearray(data), memoryview(data), io.BytesIO(data)):
        with vopack.Pack(source) as pack:
            assert pack.members() == expected
            assert pack.read("B.TXT") == b"bbb"
            assert pack.test() == []
    with pytest.raises(ValueError):
        vopack.Pack(data, "a")


def test_times_at_the_extremes(makepack):
    path = makepack(
        (b"ZERO", b"z", None, 0, "time=0"),
        (b"Y9999", b"y", None, 0, f"time={(253402300799 + 11644473600) * 10**7}"),  # 9999-12-31T23:59:59Z
        (b"MAX", b"m", None, 0, f"time={2**64 - 1}"),
    )
    with vopack.Pack(path) as pack:
        zero, last, beyond = pack.members()
    assert zero.time == dt.datetime(1601, 1, 1, tzinfo=UTC)
    assert last.time == dt.datetime(9999, 12, 31, 23, 59, 59, tzinfo=UTC)
    assert beyond.time is None and beyond.filetime == 2**64 - 1


def test_a_missing_member(makepack):
    with vopack.Pack(makepack((b"A.TXT", b"a"))) as pack:
        for call in (lambda: pack.read("B.TXT"), lambda: pack.getmember("B.TXT"), lambda: pack.open("B.TXT")):
            with pytest.raises(vopack.Error) as caught:
                call()
            assert caught.value.result == "prNotFound"


def test_a_closed_pack_refuses(makepack):
    pack = vopack.Pack(makepack((b"A.TXT", b"a")))
    pack.close()
    pack.close()  # again: nothing
    assert pack.closed
    with pytest.raises(vopack.Error) as caught:
        pack.members()
    assert caught.value.result == "prNoPack"


@pytest.mark.parametrize(
    "make,result",
    [
        pytest.param(lambda folder: folder / "missing.pak", "prCannotOpen", id="missing"),
        pytest.param(lambda folder: folder, "prCannotOpen", id="a folder"),
        pytest.param(lambda folder: write(folder / "short.pak", b"VoPack"), "prShortHeader", id="short header"),
        pytest.param(lambda folder: write(folder / "zip.pak", b"PK\x03\x04" + bytes(60)), "prBadVersion", id="not a pack"),
    ],
)
def test_files_that_are_no_pack(tmp_path, make, result, quiet):
    with pytest.raises(vopack.Error) as caught:
        vopack.Pack(make(tmp_path))
    assert caught.value.result == result
    if result == "prCannotOpen":
        assert caught.value.errno is not None
    else:
        assert caught.value.errno is None


def write(path, data):
    path.write_bytes(data)
    return path
