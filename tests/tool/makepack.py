#!/usr/bin/env python3
"""Write a version-3 pack field by field, for the tool's cases (cases/).

usage: makepack.py OUT [--bad-pack-crc] [--filenum=N] MEMBER...
MEMBER: NAMEHEX,STORED_FILE,SIZE,COMP[,FLAGS]
  NAMEHEX      the member name's cp932 bytes in hex ("" for a deleted entry)
  STORED_FILE  the stored bytes (a compressed stream when COMP is 1)
  SIZE         the contents length ("-" for the stored file's length)
  FLAGS        any of: badcrc (the member CRC is off by one), nocrc (IsCrc 0),
               offset=N (the entry's Offset; its stored bytes take no room
               in the data area: N must point at bytes that are there),
               trailer (the stored bytes go after the pack CRC, outside the
               data area, and Offset points there), time=N (the FileTime,
               any Python integer literal)
--filenum=N writes N as FileNum whatever the number of entries.
Members get the time 2020-01-02T03:04:05Z unless time= says otherwise.
"""
import struct
import sys

FILETIME = 132224078450000000  # 2020-01-02T03:04:05Z in 100 ns units since 1601


def crc16(data, crc=0xFFFF):
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1
    return crc


def main():
    out, args = sys.argv[1], sys.argv[2:]
    bad_pack_crc = "--bad-pack-crc" in args
    filenum = [int(a[10:]) for a in args if a.startswith("--filenum=")]
    members = [a.split(",") for a in args if not a.startswith("--")]
    data, trailer, entries = b"", b"", []
    for fields in members:
        name = bytes.fromhex(fields[0])
        stored = open(fields[1], "rb").read() if fields[1] else b""
        size = len(stored) if fields[2] == "-" else int(fields[2])
        comp = int(fields[3])
        flags = fields[4].split("+") if len(fields) > 4 and fields[4] else []
        crc = crc16(stored)
        if "badcrc" in flags:
            crc ^= 1
        given = [int(f[7:]) for f in flags if f.startswith("offset=")]
        if given:
            offset = given[0]
        elif "trailer" in flags:
            offset = ("trailer", len(trailer))
            trailer += stored
        else:
            offset = len(data)
            data += stored + b"\0" * (-len(stored) % 16)
        times = [int(f[5:], 0) for f in flags if f.startswith("time=")]
        entries.append((name, offset, size, len(stored), comp, 0 if "nocrc" in flags else 1, crc,
                        times[0] if times else FILETIME))
    # The pack CRC ends the catalogue; trailing bytes lie after it.
    trailer_offset = len(data) + 48 * len(entries) + 2
    table = b""
    for name, offset, size, stored_size, comp, has_crc, crc, time in entries:
        if isinstance(offset, tuple):
            offset = trailer_offset + offset[1]
        base, dot, ext = name.partition(b".")
        table += base[:21].ljust(21, b"\0") + ext[:3].ljust(3, b"\0")
        table += struct.pack("<iiiBBHQ", offset, size, stored_size, comp, has_crc, crc, time)
    count = filenum[0] if filenum else len(entries)
    body = b"VoPack" + struct.pack("<Hii", 0x0300, len(data), count) + data + table
    crc = crc16(body) ^ (1 if bad_pack_crc else 0)
    open(out, "wb").write(body + struct.pack("<H", crc) + trailer)


main()
