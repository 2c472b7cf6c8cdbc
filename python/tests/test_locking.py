"""Changes of one pack never undo each other: a pack being changed holds the
archiver's lock from opening to the rename, so a second change (another
Pack, another thread, the archiver) waits for it, or fails prBusy, and then
starts from the pack it left; and a pack the user may not write is refused."""
import errno
import fcntl
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

import pytest

import vopack
from conftest import temporaries


def _make(path, *names):
    with vopack.Pack(path, "w") as pack:
        for name in names:
            pack.add_bytes(name, name.encode())


def _names(path):
    with vopack.Pack(path) as pack:
        return pack.names()


def _in_thread(call):
    """Starts call on a thread; the returned join() gives what it raised (None when nothing)."""
    raised = []

    def run():
        try:
            call()
        except BaseException as error:  # noqa: B902 - handed to the test's thread
            raised.append(error)

    thread = threading.Thread(target=run)
    thread.start()

    def join():
        thread.join(60)
        assert not thread.is_alive(), "the change still waits"
        return raised[0] if raised else None

    return join


def test_a_second_change_waits_for_the_first_or_is_told_it_is_busy(tmp_path, quiet):
    path = tmp_path / "p.pak"
    _make(path, "OLD.TXT")
    first = vopack.Pack(path, "a")
    first.add_bytes("FIRST.TXT", b"1")
    for mode, timeout in (("a", 0), ("w", 0), ("a", 0.2)):
        with pytest.raises(vopack.Error) as caught:
            vopack.Pack(path, mode, timeout=timeout)
        assert caught.value.result == "prBusy"
        assert str(caught.value) == f"[prBusy] {path}: another change of the pack is under way"
    assert _names(path) == ["OLD.TXT"]  # reading takes no lock

    def second():
        with vopack.Pack(path, "a", timeout=None) as pack:
            pack.add_bytes("SECOND.TXT", b"2")

    join = _in_thread(second)
    # The waiting thread holds none of the module: this one goes on with its change.
    first.add_bytes("LATE.TXT", b"3")
    first.close()
    assert join() is None
    assert _names(path) == ["OLD.TXT", "FIRST.TXT", "LATE.TXT", "SECOND.TXT"]
    assert temporaries(tmp_path) == []


@pytest.mark.parametrize(
    "end",
    [
        pytest.param(lambda pack: pack.close(), id="close"),
        pytest.param(lambda pack: pack.discard(), id="discard"),
        pytest.param(lambda pack: pack.__exit__(RuntimeError, RuntimeError(), None), id="exception in a with block"),
        pytest.param(lambda pack: None, id="dropped"),
    ],
)
def test_the_lock_goes_with_the_change(tmp_path, end):
    path = tmp_path / "p.pak"
    _make(path, "OLD.TXT")
    pack = vopack.Pack(path, "a")
    pack.add_bytes("NEW.TXT", b"n")
    end(pack)
    del pack
    with vopack.Pack(path, "a", timeout=0) as again:
        again.add_bytes("AGAIN.TXT", b"a")


def test_a_failed_opening_lets_the_lock_go(makepack):
    path = makepack((b"A.TXT", b"abc"), bad_pack_crc=True)
    with pytest.raises(vopack.Error) as caught:
        vopack.Pack(path, "a")
    assert caught.value.result == "prCrcMismatch"
    with vopack.Pack(path, "w", timeout=0):
        pass


def test_a_waiting_change_starts_from_the_pack_the_other_run_left(tmp_path, quiet):
    path = tmp_path / "p.pak"
    _make(path, "OLD.TXT")
    # Another run holds the archiver's lock on the pack it is replacing.
    holder = os.open(path, os.O_RDONLY)
    try:
        fcntl.flock(holder, fcntl.LOCK_EX)
        with pytest.raises(vopack.Error) as caught:
            vopack.Pack(path, "a", timeout=0)
        assert caught.value.result == "prBusy"

        def change():
            with vopack.Pack(path, "a", timeout=None) as pack:
                pack.add_bytes("WAITED.TXT", b"w")

        join = _in_thread(change)
        # Its new pack takes the name, and only then does it let go.
        _make(tmp_path / "new.pak", "NEW.TXT")
        os.replace(tmp_path / "new.pak", path)
    finally:
        os.close(holder)
    assert join() is None
    assert _names(path) == ["NEW.TXT", "WAITED.TXT"]


def test_a_wait_without_end_still_sees_signals(tmp_path):
    # Ctrl+C (here an alarm whose handler raises) ends a wait for a lock that never comes.
    path = tmp_path / "p.pak"
    _make(path, "OLD.TXT")
    holder = vopack.Pack(path, "a")

    def alarm(signum, frame):
        raise TimeoutError("the wait went on")

    previous = signal.signal(signal.SIGALRM, alarm)
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.2)
        with pytest.raises(TimeoutError):
            vopack.Pack(path, "a", timeout=None)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    holder.close()
    with vopack.Pack(path, "a", timeout=0):
        pass


def test_the_archiver_waits_for_a_change_under_way(archiver, tmp_path):
    path = tmp_path / "p.pak"
    _make(path, "OLD.TXT")
    (tmp_path / "tool.txt").write_bytes(b"from the archiver")
    pack = vopack.Pack(path, "a")
    pack.add_bytes("PY.TXT", b"from Python")
    run = subprocess.Popen([archiver, "add", "-q", str(path), str(tmp_path / "tool.txt")], stderr=subprocess.PIPE)
    try:
        said = run.stderr.readline()  # its word that it waits, or nothing when it has ended
        waiting = run.poll() is None
        pack.close()
        rest = run.communicate(timeout=60)[1]
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    assert run.returncode == 0, said + rest
    assert _names(path) == ["OLD.TXT", "PY.TXT", "tool.txt"]
    assert waiting and b"waiting for another run to finish changing" in said


def test_a_new_pack_never_replaces_one_made_meanwhile(tmp_path):
    # "a" on a missing pack makes it, but one that appeared meanwhile is kept.
    path = tmp_path / "p.pak"
    mine = vopack.Pack(path, "a")
    mine.add_bytes("MINE.TXT", b"m")
    _make(path, "THEIRS.TXT")
    with pytest.raises(vopack.Error) as caught:
        mine.close()
    assert caught.value.result == "prExists"
    assert _names(path) == ["THEIRS.TXT"]
    assert temporaries(tmp_path) == []


# Run as an ordinary user (root may write anything): each mode on the pack.
CHANGES = r"""
import json, sys, vopack
results = {}
for mode in sys.argv[2:]:
    try:
        with vopack.Pack(sys.argv[1], mode) as pack:
            pack.add_bytes("NEW.TXT", b"new")
        results[mode] = None
    except vopack.Error as error:
        results[mode] = [error.result, error.errno, str(error)]
print(json.dumps(results))
"""


@pytest.fixture
def user_folder(tmp_path):
    """A folder the user of user_run may write (a root's test runs it as nobody)."""
    if os.geteuid() != 0:
        yield tmp_path
        return
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vopack-test-"))
    os.chown(folder, 65534, 65534)
    yield folder
    shutil.rmtree(folder)


def user_run(*args):
    as_user = {"user": 65534, "group": 65534, "extra_groups": []} if os.geteuid() == 0 else {}
    module_folder = os.path.dirname(os.path.dirname(os.path.abspath(vopack.__file__)))
    env = dict(os.environ, PYTHONPATH=module_folder)
    done = subprocess.run([sys.executable, "-c", CHANGES, *args], capture_output=True, timeout=60, env=env,
                          cwd="/", **as_user)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def test_a_write_protected_pack_is_not_changed(user_folder):
    path = user_folder / "p.pak"
    _make(path, "OLD.TXT")
    if os.geteuid() == 0:
        os.chown(path, 65534, 65534)
    path.chmod(0o444)
    before = path.read_bytes()
    # The folder would let the rename replace it: the pack's own bits refuse.
    refused = [
        "prCannotOpen",
        errno.EACCES,
        f"[prCannotOpen] cannot write: {path}: {os.strerror(errno.EACCES)}",
    ]
    assert user_run(str(path), "a", "w") == {"a": refused, "w": refused}
    assert path.read_bytes() == before
    assert oct(path.stat().st_mode & 0o777) == oct(0o444)
    assert temporaries(user_folder) == []
    path.chmod(0o644)
    assert user_run(str(path), "a") == {"a": None}
    assert _names(path) == ["OLD.TXT", "NEW.TXT"]
