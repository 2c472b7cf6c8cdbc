import os
import random

import pytest

import vopack


def sample(kind, size):
    rng = random.Random(size)
    if kind == "random":
        return rng.randbytes(size)
    if kind == "text":
        words = [b"pack", b"member", b"catalogue", b"\x93\xfa\x96{", b"\n"]
        out = bytearray()
        while len(out) < size:
            out += rng.choice(words)
        return bytes(out[:size])
    return bytes([7]) * size


@pytest.mark.parametrize(
    "kind,size",
    [("same", 1), ("random", 1), ("same", 100_000), ("text", 300_000), ("random", 70_000), ("text", 1 << 20)],
)
def test_round_trip(kind, size):
    data = sample(kind, size)
    stream = vopack.compress(data)
    assert vopack.decompress(stream, size) == data
    # Buffers of every kind are taken.
    assert vopack.compress(bytearray(data)) == stream
    assert vopack.decompress(memoryview(stream), size) == data


def test_threads_give_the_same_stream():
    data = sample("text", 3 << 20)
    assert vopack.compress(data, threads=0) == vopack.compress(data, threads=1)


@pytest.mark.parametrize("level", ["exact", "fast", "best"])
def test_levels_round_trip_on_any_thread_count(level):
    data = sample("text", 300_000)
    stream = vopack.compress(data, level=level)
    assert vopack.decompress(stream, len(data)) == data
    assert vopack.compress(data, threads=2, level=level) == stream


def test_exact_is_the_default_level():
    data = sample("text", 50_000)
    assert vopack.compress(data) == vopack.compress(data, level="exact")


def test_an_unknown_level_is_refused():
    with pytest.raises(ValueError, match="level must be one of exact, fast, best"):
        vopack.compress(b"abc", level="ultra")


def test_empty():
    assert vopack.compress(b"") == b""
    assert vopack.decompress(b"", 0) == b""


def test_crc16():
    # The check value of CRC-16/MCRF4XX, the CRC the packs carry.
    assert vopack.crc16(b"123456789") == 0x6F91
    assert vopack.crc16(b"") == 0xFFFF
    data = os.urandom(10_000)
    assert vopack.crc16(data[5000:], vopack.crc16(data[:5000])) == vopack.crc16(data)


def damaged(stream):
    broken = bytearray(stream)
    for i in range(4, len(broken), 3):
        broken[i] ^= 0xA5
    return bytes(broken)


STREAM = vopack.compress(sample("text", 50_000))


@pytest.mark.parametrize(
    "stream,size,result",
    [
        pytest.param(STREAM, 50_001, "prDamagedStream", id="decodes to fewer bytes"),
        pytest.param(STREAM, 49_999, "prDamagedStream", id="decodes to more bytes"),
        pytest.param(STREAM[: len(STREAM) // 2], 50_000, "prDamagedStream", id="cut short"),
        pytest.param(damaged(STREAM), 50_000, "prDamagedStream", id="damaged"),
        pytest.param(b"\x01\x02\x03", 10, "prImpossibleSize", id="shorter than any stream"),
        # Refused before a block of that size is taken.
        pytest.param(STREAM[:100], 2**31 - 1, "prImpossibleSize", id="2 GiB of 100 bytes"),
        pytest.param(STREAM, 2**31, "prTooLarge", id="2 GiB"),
        pytest.param(STREAM, -1, "prMemberNegative", id="negative size"),
        pytest.param(STREAM, 0, "prImpossibleSize", id="no bytes of a stream"),
    ],
)
def test_decompress_refuses(stream, size, result, quiet):
    with pytest.raises(vopack.Error) as caught:
        vopack.decompress(stream, size)
    assert caught.value.result == result
    assert str(caught.value).startswith(f"[{result}]")
