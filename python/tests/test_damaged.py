"""Damaged and forged packs: each refusal is an Error naming its result,
nothing reaches the console, and test() names every fault."""
import pytest

import vopack

TEXT = b"0123456789abcdef" * 512
STREAM = vopack.compress(TEXT)


def broken(stream):
    out = bytearray(stream)
    for i in range(4, len(out), 3):
        out[i] ^= 0xA5
    return bytes(out)


# (members, options of makepack, the member read, the result of reading it with check="each")
MEMBER_FAULTS = [
    pytest.param([(b"A.TXT", b"abc", None, 0, "badcrc")], "prCrcMismatch", id="member CRC"),
    pytest.param([(b"A.TXT", broken(STREAM), len(TEXT), 1)], "prDamagedStream", id="broken stream"),
    pytest.param([(b"A.TXT", STREAM, len(TEXT) + 1, 1)], "prDamagedStream", id="stream shorter than its size"),
    pytest.param([(b"A.TXT", STREAM[:10], 2**31 - 1, 1)], "prImpossibleSize", id="size no stream gives"),
    pytest.param([(b"A.TXT", b"abc", None, 0, "offset=100000")], "prMemberOutside", id="bytes past the end"),
    pytest.param([(b"A.TXT", b"abc", 5, 0)], "prBadMember", id="plain, sizes differ"),
]


@pytest.mark.parametrize("members,result", MEMBER_FAULTS)
def test_damaged_members(makepack, members, result, quiet):
    path = makepack((b"GOOD.TXT", b"good"), *members)
    with vopack.Pack(path, check="each") as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.read("A.TXT")
        assert caught.value.result == result
        assert "A.TXT" in str(caught.value)
        assert pack.read("GOOD.TXT") == b"good"
        problems = pack.test()
    # Bytes past the end lie outside the data area too: test() names both.
    assert ("A.TXT", result) in [(p.name, p.result) for p in problems]
    assert {p.name for p in problems} == {"A.TXT"}


def test_the_crc_box_is_kept_beside_the_message(makepack, quiet):
    with vopack.Pack(makepack((b"A.TXT", b"abc", None, 0, "badcrc")), check="each") as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.read("A.TXT")
    assert caught.value.box == "CRCｴﾗｰ: Packﾌｧｲﾙが壊れています。"


def test_a_pack_crc_mismatch(makepack, quiet):
    path = makepack((b"A.TXT", b"abc"), bad_pack_crc=True)
    with pytest.raises(vopack.Error) as caught:
        vopack.Pack(path)
    assert caught.value.result == "prCrcMismatch"
    assert caught.value.box == "CRCｴﾗｰ: Packﾌｧｲﾙが壊れています。"
    # Opened without the check, it still reads, and test() names the pack.
    with vopack.Pack(path, check="none") as pack:
        assert pack.read("A.TXT") == b"abc"
        assert [(p.name, p.result) for p in pack.test()] == [(None, "prCrcMismatch")]
    with vopack.Pack(path.read_bytes(), check="none") as pack:
        assert [(p.name, p.result) for p in pack.test()] == [(None, "prCrcMismatch")]


@pytest.mark.parametrize(
    "cut,result",
    [
        pytest.param(10, "prShortHeader", id="header cut"),
        pytest.param(40, "prCatalogueOutside", id="catalogue cut"),
        pytest.param(-1, "prCrcMissing", id="pack CRC cut"),
    ],
)
def test_cut_packs(makepack, cut, result, quiet):
    data = makepack((b"A.TXT", b"abc" * 10)).read_bytes()
    with pytest.raises(vopack.Error) as caught:
        vopack.Pack(data[:cut])
    assert caught.value.result == result


@pytest.mark.parametrize("count,result", [(1000, "prCatalogueOutside"), (10**8, "prTooLarge"), (-1, "prNegativeSize")])
def test_a_forged_entry_count(makepack, count, result, quiet):
    with pytest.raises(vopack.Error) as caught:
        vopack.Pack(makepack((b"A.TXT", b"abc"), filenum=count))
    assert caught.value.result == result


def test_members_sharing_their_bytes(makepack, quiet):
    # Both entries point at the same stream: a pack that multiplies its bytes on extraction.
    path = makepack((b"A.DAT", STREAM, len(TEXT), 1), (b"B.DAT", STREAM, len(TEXT), 1, "offset=0"))
    with vopack.Pack(path) as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.read("B.DAT")
        assert caught.value.result == "prSharedBytes"
        assert {(p.name, p.result) for p in pack.test()} == {("A.DAT", "prSharedBytes"), ("B.DAT", "prSharedBytes")}


def test_a_member_outside_the_data_area_reads_but_the_pack_is_not_changed(makepack, tmp_path, quiet):
    path = makepack((b"A.TXT", b"abc"), (b"T.TXT", b"trailing", None, 0, "trailer"))
    before = path.read_bytes()
    with vopack.Pack(path) as pack:
        assert pack.read("T.TXT") == b"trailing"
        assert [(p.name, p.result) for p in pack.test()] == [("T.TXT", "prMembersOutsideData")]
    with pytest.raises(vopack.Error) as caught:
        with vopack.Pack(path, "a") as pack:
            pack.add_bytes("NEW.TXT", b"new")
    assert caught.value.result == "prMembersOutsideData"
    assert path.read_bytes() == before
