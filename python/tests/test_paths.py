"""Paths as Python's own open() takes them: a zero byte is refused before
any file is touched, and what is not a regular file is refused without
waiting on it."""
import json
import os
import subprocess
import sys

import pytest

import vopack
from conftest import temporaries


def _make_pack(path):
    with vopack.Pack(path, "w") as pack:
        pack.add_bytes("A.TXT", b"a")


@pytest.mark.parametrize(
    "call",
    [
        pytest.param(lambda folder: vopack.Pack(str(folder / "victim") + "\0.pak", "w").close(), id="w"),
        pytest.param(lambda folder: vopack.Pack(str(folder / "victim") + "\0.pak", "a").close(), id="a"),
        pytest.param(lambda folder: vopack.Pack(str(folder / "victim") + "\0.pak", "x").close(), id="x"),
        pytest.param(lambda folder: vopack.Pack(str(folder / "made.pak") + "\0.pak"), id="r"),
        pytest.param(
            lambda folder: vopack.Pack(folder / "new.pak", "w").add(str(folder / "victim") + "\0.txt", name="V.TXT"),
            id="add",
        ),
        pytest.param(lambda folder: vopack.Pack(folder / "made.pak").extract(str(folder / "victim") + "\0/out"),
                     id="extract"),
    ],
)
def test_a_zero_byte_in_a_path(tmp_path, call, quiet):
    # Cut at the zero byte, each of these would name (and replace, read or
    # fill) the file or folder "victim".
    _make_pack(tmp_path / "made.pak")
    victim = tmp_path / "victim"
    victim.write_bytes(b"untouched")
    with pytest.raises(ValueError, match="null byte"):
        call(tmp_path)
    assert victim.read_bytes() == b"untouched"
    assert vopack.Pack(tmp_path / "made.pak").names() == ["A.TXT"]
    assert not (tmp_path / "new.pak").exists()
    assert temporaries(tmp_path) == []


# Run in a child process: a call that waited on the FIFO would hang there,
# and is failed by the time limit instead of hanging the test run.
FIFO_CALLS = r"""
import json, os, sys, threading, vopack
folder = sys.argv[1]
fifo = os.path.join(folder, "fifo")
os.mkfifo(fifo)
calls = {
    "r": lambda: vopack.Pack(fifo),
    "a": lambda: vopack.Pack(fifo, "a"),
    "w": lambda: vopack.Pack(fifo, "w"),
    "add": lambda: vopack.Pack(os.path.join(folder, "p.pak"), "w").add(fifo, name="F.TXT"),
}
results = {}
for name, call in calls.items():
    try:
        call()
        results[name] = None
    except vopack.Error as error:
        results[name] = error.result
print(json.dumps(results))
"""


def test_a_fifo_is_refused_without_waiting_for_a_writer(tmp_path):
    done = subprocess.run([sys.executable, "-c", FIFO_CALLS, str(tmp_path)], capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout) == {"r": "prCannotOpen", "a": "prExists", "w": "prExists", "add": "prSourceOpen"}
    assert not (tmp_path / "p.pak").exists()
    assert temporaries(tmp_path) == []
