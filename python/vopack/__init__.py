"""Pack files, the buffer codec and the CRC-16 of the vopack archiver.

    import vopack
    with vopack.Pack("game.pak") as pack:
        for member in pack:
            print(member.name, member.size, member.time)
        data = pack.read("TITLE.BMP")

Failures raise vopack.Error: its text is "[result] subject: what went
wrong", in English as the vopack archiver says it; ``result`` names the
result that ended the operation ("prCrcMismatch", "prNotFound", ...),
``errno`` holds the system's error number where there is one, and ``box``
the text of the pack unit's own message boxes (Japanese), which never reach
the console. A wrong argument raises TypeError or ValueError naming the
method it was given to.
"""
from __future__ import annotations

import datetime as _dt
import io
import os
from dataclasses import dataclass
from typing import BinaryIO, Iterator, List, Optional, Sequence, Union

from . import _vopack
from ._vopack import Error

__all__ = ["Error", "Member", "Pack", "Problem", "compress", "crc16", "decompress", "open"]
__version__: str = _vopack.__version__


def __dir__() -> List[str]:
    # The public names only: not the names this module imports for itself.
    return sorted(__all__ + ["__version__"])


_EPOCH = _dt.datetime(1601, 1, 1, tzinfo=_dt.timezone.utc)
_TICKS_PER_MICROSECOND = 10

Name = Union[str, bytes]
# Paths are str or path-like objects: bytes are a pack's contents.
PathType = Union[str, "os.PathLike[str]"]


def _filetime_to_datetime(filetime: int) -> Optional[_dt.datetime]:
    try:
        return _EPOCH + _dt.timedelta(microseconds=filetime // _TICKS_PER_MICROSECOND)
    except OverflowError:  # beyond the year 9999
        return None


def _datetime_to_filetime(time: Union[_dt.datetime, float, int]) -> int:
    if isinstance(time, _dt.datetime):
        if time.tzinfo is None:  # a naive time is local, as datetime.timestamp() takes it
            time = time.astimezone()
        delta = time - _EPOCH
        ticks = (delta.days * 86400 + delta.seconds) * 10_000_000 + delta.microseconds * _TICKS_PER_MICROSECOND
    else:  # seconds since 1970, as os.stat gives them
        ticks = round(float(time) * 10_000_000) + 116_444_736_000_000_000
    if not 0 <= ticks < 2**63:
        raise ValueError("the time lies outside what a member can hold (1601 to 30828)")
    return ticks


Buffer = Union[bytes, bytearray, memoryview]


def _bytes(data: Buffer, method: str, what: str = "data") -> bytes:
    # bytes(5) would be five zero bytes: only what holds bytes is taken.
    if isinstance(data, bytes):
        return data
    try:
        return bytes(memoryview(data))
    except TypeError:
        raise TypeError(f"{method}(): {what} must be bytes-like, not {type(data).__name__}") from None


def _whole(value, method: str, what: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{method}(): {what} must be an int, not {type(value).__name__}")
    return value


def crc16(data: Buffer, start: int = 0xFFFF) -> int:
    """The CRC-16 of the packs (reflected polynomial 0x8408, start 0xFFFF), carried on from start."""
    start = _whole(start, "crc16", "start")
    if not 0 <= start <= 0xFFFF:
        raise ValueError(f"crc16(): start must be 0 to 0xFFFF, not {start}")
    return _vopack.crc16(_bytes(data, "crc16"), start)


_LEVELS = {"exact": 0, "fast": 1, "best": 2}


def compress(data: Buffer, threads: int = 1, level: str = "exact") -> bytes:
    """The compressed stream of data (empty for empty data). threads: encoders
    working at once (0: one per processor); the stream is the same whatever the count.
    level: "exact" (the original writer's stream, byte for byte), "fast" (a
    little faster, 3-9 % larger) or "best" (3-6 % smaller, 8-13 times slower); every
    decoder reads each alike, and nothing in the stream records the level."""
    if not isinstance(level, str) or level not in _LEVELS:
        raise ValueError(f"compress(): level must be one of {', '.join(_LEVELS)}, not {level!r}")
    return _vopack.compress(_bytes(data, "compress"), _whole(threads, "compress", "threads"), _LEVELS[level])


def decompress(data: Buffer, size: int) -> bytes:
    """The size bytes the compressed stream data decodes to. Error when the
    stream is damaged, decodes to another size (prDamagedStream) or cannot
    give size bytes at all (prImpossibleSize, refused before any memory is taken)."""
    return _vopack.decompress(_bytes(data, "decompress"), _whole(size, "decompress", "size"))


def _cp932(name: Name, method: str) -> bytes:
    if isinstance(name, (bytes, bytearray)):
        return bytes(name)
    if not isinstance(name, str):
        raise TypeError(f"{method}(): a member name is str or bytes, not {type(name).__name__}")
    try:
        name.encode("utf-8")
    except UnicodeEncodeError:  # a lone surrogate, as os.fsdecode leaves an undecodable byte
        error = Error(f"[prNameRefused] {name!a}: not convertible to code page 932")
        error.result = "prNameRefused"
        raise error from None
    return _vopack.str_to_cp932(name)


@dataclass(frozen=True, repr=False)
class Member:
    """One member of a pack, as its catalogue entry describes it."""

    index: int  # its entry, counted from 0 in catalogue order, deleted ones included
    raw_name: bytes  # cp932, as the pack holds it
    size: int
    stored_size: int
    compressed: bool
    crc: Optional[int]  # None when the entry carries no CRC
    filetime: int  # 100 ns units since 1601, UTC

    @property
    def name(self) -> str:
        """The name decoded from cp932 (a byte no character has becomes U+FFFD)."""
        return _vopack.cp932_to_str(self.raw_name)

    @property
    def time(self) -> Optional[_dt.datetime]:
        """Last-write time, UTC (aware); None beyond datetime's year 9999."""
        return _filetime_to_datetime(self.filetime)

    def __repr__(self) -> str:
        # In the words of vopack list: the name as text, the CRC as 4 hex digits.
        if not self.raw_name:
            return f"<vopack.Member #{self.index} deleted>"
        time = self.time
        crc = "none" if self.crc is None else f"{self.crc:04X}"
        return (f"<vopack.Member #{self.index} {self.name!r} size={self.size} stored_size={self.stored_size} "
                f"{'compressed' if self.compressed else 'stored'} crc={crc} "
                f"time={'-' if time is None else time.strftime('%Y-%m-%dT%H:%M:%SZ')}>")


@dataclass(frozen=True)
class Problem:
    """Something test() found unsound: a member (raw_name), or the pack itself (raw_name None)."""

    raw_name: Optional[bytes]
    result: str
    message: str

    @property
    def name(self) -> Optional[str]:
        """The member's name decoded from cp932; None for the pack itself."""
        return None if self.raw_name is None else _vopack.cp932_to_str(self.raw_name)


class Pack:
    """A pack file, or a pack given as bytes (or a binary file object, read whole).

    mode: "r" reads; "w" makes a new pack that replaces the file; "a" changes
    the pack (a missing one is made); "x" makes a new pack where no file may
    be. A pack opened to be changed is built in a temporary file beside it,
    which replaces it whole on close() (or at the end of a ``with`` block
    left normally); until then, and when the block ends with an exception or
    the object is dropped unclosed, the file stays as it was.

    check: "pack" checks the pack CRC on opening, "each" each member's CRC as
    it is read, "none" neither.

    A pack opened to be changed ("a", or "w" over an existing pack) holds the
    vopack archiver's lock on it until close(): another change of the same
    pack (the archiver's, or another Pack's in any process or thread) waits
    for it and then starts from the pack it left, so neither change is lost.
    timeout: seconds to wait for a change under way to end (None: as long as
    it takes); then Error prBusy. A pack the user may not write is refused
    (prCannotOpen, errno EACCES), as the archiver refuses it.
    """

    def __init__(self, source: Union[PathType, bytes, bytearray, memoryview, BinaryIO], mode: str = "r",
                 check: str = "pack", timeout: Optional[float] = 5.0):
        _check_options("Pack", mode, check, timeout)
        if isinstance(source, (bytes, bytearray, memoryview)) or hasattr(source, "read"):
            if mode != "r":
                raise ValueError("Pack(): a pack given as bytes or as a file object is read-only")
            data = source.read() if hasattr(source, "read") else source
            self._pack = _vopack._Pack.from_bytes(_bytes(data, "Pack", "the file object's contents"), check)
            self.path = None
        else:
            try:
                self.path = os.fsdecode(os.fspath(source))
            except TypeError:
                raise TypeError(f"Pack(): source is a path, bytes or a binary file object, "
                                f"not {type(source).__name__}") from None
            self._pack = _vopack._Pack(os.fsencode(self.path), mode, check, timeout)
        self.mode = mode

    @classmethod
    def from_bytes(cls, data: Union[bytes, bytearray, memoryview], check: str = "pack") -> "Pack":
        """A read-only pack of the given bytes, read from memory."""
        _check_options("from_bytes", "r", check, None)
        pack = cls.__new__(cls)
        pack._pack = _vopack._Pack.from_bytes(_bytes(data, "from_bytes"), check)
        pack.path = None
        pack.mode = "r"
        return pack

    # ---- reading
    def members(self, include_deleted: bool = False) -> List[Member]:
        """The catalogue in order: the live members (and the deleted entries, named b"")."""
        return [
            Member(*entry) for entry in self._pack.entries() if include_deleted or entry[1]
        ]

    def __iter__(self) -> Iterator[Member]:
        return iter(self.members())

    def __len__(self) -> int:
        return len(self.members())

    def __contains__(self, name: Name) -> bool:
        return self._pack.find(_cp932(name, "__contains__")) >= 0

    def names(self) -> List[str]:
        """The live members' names, in catalogue order."""
        return [member.name for member in self.members()]

    def getmember(self, name: Name) -> Member:
        """The member a lookup by name finds (a to z case-blind); Error prNotFound when none."""
        index = self._pack.find(_cp932(name, "getmember"))
        if index < 0:
            raise _not_found(name)
        return Member(*self._pack.entry(index))

    def read(self, member: Union[Name, Member]) -> bytes:
        """The member's whole contents."""
        return self._pack.read(self._index(member, "read"))

    def open(self, member: Union[Name, Member]) -> io.BytesIO:
        """The member's contents as a binary file object (held in memory)."""
        return io.BytesIO(self._pack.read(self._index(member, "open")))

    def test(self) -> List[Problem]:
        """Every member read and its CRC checked, and the pack CRC of a pack
        opened for reading: what was found unsound (empty when all is)."""
        return [Problem(*found) for found in self._pack.test()]

    def extract(
        self,
        folder: PathType = ".",
        members: Optional[Sequence[Union[Name, Member]]] = None,
        overwrite: bool = False,
    ) -> List[str]:
        """Writes the members into folder as ``vopack extract`` does, and
        returns the paths written. members: all by default; a str is one of
        the archiver's patterns ("*.txt", "a?.dat", "[ab]*", a to z
        case-blind), bytes a cp932 member name, a Member that member. The
        folder and those above it are made when missing. A name that would
        leave the folder, a member hidden by an earlier one of the same name,
        an existing file (unless overwrite, which replaces a file and a link
        in the way, never writing through the link) or a damaged member is
        refused while the others are still written; then one Error is
        raised, its ``result`` that of the first refusal, its ``refused`` the
        list of (name, reason) and its ``written`` the paths written."""
        patterns: List[str] = []
        indices: List[int] = []
        for member in members or ():
            if isinstance(member, str):
                patterns.append(member)
            else:
                indices.append(self._index(member))
        written, refused = self._pack.extract(os.fsencode(folder), members is None, indices, patterns, overwrite)
        paths = [os.fsdecode(path) for path in written]
        if refused:
            name, result, reason = refused[0]
            more = f" (and {len(refused) - 1} more: see refused)" if len(refused) > 1 else ""
            error = Error(f"[{result}] {name}: {reason}{more}")
            error.result = result
            error.errno = None
            error.refused = [(name, reason) for name, _, reason in refused]
            error.written = paths
            raise error
        return paths

    # ---- changing
    def add(
        self,
        path: PathType,
        name: Optional[Name] = None,
        compress: bool = True,
    ) -> None:
        """Adds the file at path as the member name (its base name by
        default), compressed when that makes it smaller, with the file's time."""
        try:
            path = os.fsencode(path)
        except TypeError:
            raise TypeError(f"add(): path is a str or path-like object, not {type(path).__name__}") from None
        if name is None:
            name = os.path.basename(os.fsdecode(path))
        self._pack.add_file(_cp932(name, "add"), path, bool(compress))

    def add_bytes(
        self,
        name: Name,
        data: Union[bytes, bytearray, memoryview],
        time: Union[_dt.datetime, float, int, None] = None,
        compress: bool = True,
    ) -> None:
        """Adds data as the member name, with time (a datetime, or seconds
        since 1970; now by default)."""
        if time is not None and (isinstance(time, bool) or not isinstance(time, (_dt.datetime, int, float))):
            raise TypeError(f"add_bytes(): time is a datetime or seconds since 1970, not {type(time).__name__}")
        filetime = _datetime_to_filetime(_dt.datetime.now(_dt.timezone.utc) if time is None else time)
        self._pack.add_bytes(_cp932(name, "add_bytes"), _bytes(data, "add_bytes"), filetime, bool(compress))

    def delete(self, name: Name) -> None:
        """Deletes the member name (its entry stays, nameless, until the pack is
        compacted); Error prNotFound when there is none."""
        self._pack.delete(_cp932(name, "delete"))

    def rename(self, old: Name, new: Name) -> None:
        """Gives the member old the name new; Error prNotFound when there is no
        old, prNameRefused when new is taken or no member can hold it."""
        self._pack.rename(_cp932(old, "rename"), _cp932(new, "rename"))

    # ---- life cycle
    @property
    def closed(self) -> bool:
        """True once close() or discard() has run, or the ``with`` block has ended."""
        return self._pack.closed

    def close(self) -> None:
        """Closes the pack; a pack opened to be changed is written and replaces its file."""
        self._pack.close(True)

    def discard(self) -> None:
        """Closes the pack dropping its changes: the file stays as it was."""
        self._pack.close(False)

    def __enter__(self) -> "Pack":
        return self

    def __exit__(self, kind, value, traceback) -> None:
        self._pack.close(kind is None)

    def __repr__(self) -> str:
        state = "closed" if self.closed else self.mode
        return f"<vopack.Pack {self.path if self.path is not None else '<bytes>'!s} {state}>"

    def _index(self, member: Union[Name, Member], method: str = "extract") -> int:
        if isinstance(member, Member):
            return member.index
        index = self._pack.find(_cp932(member, method))
        if index < 0:
            raise _not_found(member)
        return index


def _not_found(name: Name) -> Error:
    shown = name if isinstance(name, str) else _vopack.cp932_to_str(bytes(name))
    error = Error(f"[prNotFound] {shown}: {_vopack.result_text('prNotFound')}")
    error.result = "prNotFound"
    return error


_MODES = ("r", "w", "a", "x")
_CHECKS = ("pack", "each", "none")


def _check_options(method: str, mode, check, timeout) -> None:
    if not isinstance(mode, str) or mode not in _MODES:
        raise ValueError(f"{method}(): mode must be 'r', 'w', 'a' or 'x', not {mode!r}")
    if not isinstance(check, str) or check not in _CHECKS:
        raise ValueError(f"{method}(): check must be 'pack', 'each' or 'none', not {check!r}")
    if timeout is not None:
        if isinstance(timeout, bool) or not isinstance(timeout, (int, float)):
            raise TypeError(f"{method}(): timeout is None or seconds, not {type(timeout).__name__}")
        if not timeout >= 0:
            raise ValueError(f"{method}(): timeout must be None or 0 or more seconds, not {timeout!r}")


def open(source: Union[PathType, bytes, bytearray, memoryview], mode: str = "r", check: str = "pack",  # noqa: A001
         timeout: Optional[float] = 5.0) -> Pack:
    """Pack(source, mode, check, timeout)."""
    return Pack(source, mode, check, timeout)
