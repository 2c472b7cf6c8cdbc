#!/usr/bin/env python3
"""Writes the seed inputs of the codec, CRC, name and pack-operation fuzz
targets into fuzz/corpus/<target>/: a few small inputs per target, each laid
out as that target reads its input and named for the case it starts from.
Run it from anywhere after changing a target's input layout:

    python3 fuzz/seeds.py

It rewrites only the folders of the targets below; the seeds of fuzz_pack_read
and fuzz_tool_verbs are small packs kept as they are.
"""
import os
import struct

TEXT = (b"pack member stream chunk window flag token the pack member stream "
        b"the chunk window token flag member pack the stream window chunk\n")


def decode_seed(size, stream_hex):
    """fuzz_decode: the decoded size (4 bytes, little-endian), then the stream."""
    return struct.pack("<I", size) + bytes.fromhex(stream_hex)


def stretch(kib, pattern):
    """fuzz_roundtrip: a first byte with its top bit set stretches the rest to
    kib KiB by repetition."""
    return bytes([0x80 | kib]) + pattern


def crc_seed(crc_type, start, split, data):
    """fuzz_crc: the CRC type (bit 0), the start value, where to split, the bytes."""
    return bytes([crc_type]) + struct.pack("<H", start) + bytes([split]) + data


def limits_seed(last_inputs, below, kib, rest):
    """fuzz_limits: input start 0 or the last one (bit 0), how far below 2^31 - 1
    the stream starts, the length to stretch the rest to, the rest."""
    return bytes([last_inputs]) + struct.pack("<H", below) + bytes([kib]) + rest


# fuzz_pack_ops reads a sequence of steps, one byte choosing each (mod 6).
ADD_PLAIN, ADD_COMPRESSED, ADD_STORED, ADD_COPY, DELETE, REOPEN = range(6)
LETTERS = "abcdeABCDE0123"  # the target's name alphabet, by index


def name(base, ext=None):
    """A clean name: kind (odd: no extension), length - 1, letter indices."""
    out = bytes([2 if ext else 1, len(base) - 1]) + bytes(LETTERS.index(c) for c in base)
    if ext:
        out += bytes([len(ext) - 1]) + bytes(LETTERS.index(c) for c in ext)
    return out


def raw_name(text):
    """Any bytes as a name (kind 0): length, then the bytes (made odd)."""
    return bytes([0, len(text)]) + text


def contents(length, times, seed):
    """length * times bytes of seed repeated (its length at most 64)."""
    return bytes([length, times - 1, len(seed) - 1]) + seed


SEEDS = {
    "fuzz_decode": {
        "example1": decode_seed(3, "00000000 616263"),
        "example2": decode_seed(4, "00000040 6120"),
        "example3": decode_seed(9, "00000010 61626352"),
        "example4": decode_seed(20, "00000040 78e013"),
        "example5": decode_seed(300, "00000040 78f02b01"),
        "example6": decode_seed(11, "00002000 00010203040506070809 09"),
        "example7": decode_seed(22, "00080000 000102030405060708090a0b0c0d0e0f10111213 1a14"),
    },
    "fuzz_roundtrip": {
        "text": TEXT,
        "zeros": bytes(64),
        "all_bytes": bytes(range(256)),
        "period3_one_chunk": stretch(16, b"abc"),
        "text_past_a_chunk": stretch(17, TEXT),
        "text_on_threads": stretch(40, TEXT[:37]),
    },
    "fuzz_crc": {
        "empty": crc_seed(0, 0xFFFF, 0, b""),
        "check_string": crc_seed(0, 0xFFFF, 4, b"123456789"),
        "other_type": crc_seed(1, 0x0000, 5, b"123456789"),
        "long_split": crc_seed(0, 0x1D0F, 0x95, bytes(range(256)) + TEXT),
    },
    "fuzz_limits": {
        "text_fits": limits_seed(0, 0xFFFF, 0, TEXT),
        "text_overflows": limits_seed(0, 40, 0, TEXT),
        "last_inputs_stretched": limits_seed(1, 0x4000, 20, b"abcd"),
        "room_for_a_flag_word": limits_seed(0, 4, 0, b"x"),
        "hostile_long_match": limits_seed(0, 0xFFFF, 2, bytes.fromhex("00000040 61f0ffff")),
    },
    "fuzz_pack_ops": {
        # Added compressed, closed and checked, deleted, reopened.
        "add_reopen_delete": bytes([ADD_COMPRESSED]) + name("abc") + contents(200, 4, b"pack")
        + bytes([REOPEN, 1, DELETE]) + name("a") + bytes([0, 0, REOPEN, 2]),
        # Stored bytes, copies from the second pack, a copy under a taken name.
        "stored_and_copies": bytes([ADD_STORED]) + name("bad", "e01") + contents(50, 2, b"0123456789")
        + bytes([ADD_COPY]) + name("cab", "dec") + bytes([0, ADD_COPY]) + name("ace") + bytes([1, ADD_COPY])
        + name("CAB", "DEC") + bytes([0, REOPEN, 0]),
        # The same name in other case, and names the catalogue refuses.
        "refused_names": bytes([ADD_PLAIN]) + name("abc") + contents(9, 1, b"x") + bytes([ADD_PLAIN]) + name("ABC")
        + contents(9, 1, b"y") + bytes([ADD_PLAIN]) + raw_name(b"a/b\\c") + contents(1, 1, b"z")
        + bytes([ADD_PLAIN]) + raw_name(b"e" * 29) + contents(1, 1, b"z") + bytes([REOPEN, 0]),
    },
    "fuzz_tool_names": {
        # The extraction name, a NUL, then the second name.
        "parent_folder": b"../etc/passwd\0..\\x",
        "drive_and_backslashes": b"C:\\dir\\name.txt\0c:/dir/NAME.TXT",
        "cp932_backslash_trail": b"\x95\x5c.txt\0\x83\x65\x83\x58\x83\x67.TXT",
        "pattern": b"*.dat\0member?.dat",
        "dots": b".\0..",
        # A device name with spaces after it, cut to a base of 21 bytes.
        "device_with_spaces": b"NUL" + b" " * 32 + b"\xe5\xdf\xcf\xdf" + b" " * 42 + b"[.A\xeeNU\xee," + b"\0" + b" " * 8,
    },
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for target, seeds in SEEDS.items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for seed_name, data in seeds.items():
            with open(os.path.join(folder, seed_name), "wb") as f:
                f.write(data)
        print(f"{target}: {len(seeds)} seeds, {sum(map(len, seeds.values()))} bytes")


if __name__ == "__main__":
    main()
