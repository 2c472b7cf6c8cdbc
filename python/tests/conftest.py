"""Fixtures: packs written field by field by the tool's tests/tool/makepack.py
(so that a damaged or foreign pack is exactly what the test says), and a
check that nothing reached the console."""
import os
import pathlib
import subprocess
import sys

import pytest

MAKEPACK = os.environ.get("VOPACK_MAKEPACK") or str(
    pathlib.Path(__file__).resolve().parents[2] / "tests" / "tool" / "makepack.py"
)

FILETIME_2020 = 132224078450000000  # 2020-01-02T03:04:05Z, makepack's default time


class PackMaker:
    def __init__(self, folder: pathlib.Path):
        self.folder = folder
        self.count = 0

    def __call__(self, *members, bad_pack_crc=False, filenum=None, name="made.pak"):
        """members: (name bytes, stored bytes, size or None, compressed, flags) tuples,
        the last three optional. Returns the pack's path."""
        args = [sys.executable, MAKEPACK, str(self.folder / name)]
        if bad_pack_crc:
            args.append("--bad-pack-crc")
        if filenum is not None:
            args.append(f"--filenum={filenum}")
        for member in members:
            raw, stored, *rest = member
            size, comp, flags = (rest + [None, 0, ""][len(rest):])[:3]
            self.count += 1
            stored_file = self.folder / f"stored{self.count}"
            stored_file.write_bytes(stored)
            args.append(",".join([raw.hex(), str(stored_file), "-" if size is None else str(size), str(comp), flags]))
        subprocess.run(args, check=True)
        return self.folder / name


@pytest.fixture
def makepack(tmp_path):
    return PackMaker(tmp_path)


@pytest.fixture
def quiet(capfd):
    """Yields; then fails if anything was written to stdout or stderr (file
    descriptors 1 and 2, where the console back end of the unit's boxes writes)."""
    yield
    out, err = capfd.readouterr()
    assert (out, err) == ("", "")


def temporaries(folder: pathlib.Path):
    return sorted(p.name for p in folder.iterdir() if p.name.startswith((".vp", "VoTmp")))


def _archiver():
    """The vopack archiver: VOPACK_EXE, or the one built in the module's own build tree."""
    if os.environ.get("VOPACK_EXE"):
        return os.environ["VOPACK_EXE"]
    from vopack import _vopack

    built = pathlib.Path(_vopack.__file__).resolve().parents[2] / "tools" / "vopack" / "vopack"
    return str(built) if built.is_file() else None


@pytest.fixture
def archiver():
    path = _archiver()
    if path is None:
        pytest.skip("no archiver: build the target vopack_cli beside the module, or set VOPACK_EXE")
    return path
