"""What a programmer meets first: errors in English with the box kept
beside, wrong arguments named by the method they were given to, a member's
repr, the package's names, version, stub and docstrings."""
import ast
import datetime as dt
import inspect
import json
import pathlib
import re
import subprocess

import pytest

import vopack
from vopack import _vopack

TEXT = b"0123456789abcdef" * 64
ROOT = pathlib.Path(__file__).resolve().parents[2]


def _member_crc_bad(makepack, tmp_path):
    with vopack.Pack(makepack((b"A.TXT", b"abc", None, 0, "badcrc")), check="each") as pack:
        pack.read("A.TXT")


def _pack_crc_bad(makepack, tmp_path):
    vopack.Pack(makepack((b"A.TXT", b"abc"), bad_pack_crc=True))


def _no_member(makepack, tmp_path):
    with vopack.Pack(makepack((b"A.TXT", b"abc"))) as pack:
        pack.getmember("B.TXT")


def _damaged_stream(makepack, tmp_path):
    vopack.decompress(b"\x01" * 40, 100)


def _name_taken(makepack, tmp_path):
    with vopack.Pack(tmp_path / "new.pak", "w") as pack:
        pack.add_bytes("A.TXT", b"1")
        pack.add_bytes("a.txt", b"2")


# (what fails, its result, whether the unit showed a box)
FAILURES = [
    pytest.param(_member_crc_bad, "prCrcMismatch", True, id="member CRC"),
    pytest.param(_pack_crc_bad, "prCrcMismatch", True, id="pack CRC"),
    pytest.param(_no_member, "prNotFound", False, id="no such member"),
    pytest.param(_damaged_stream, "prDamagedStream", False, id="damaged stream"),
    pytest.param(_name_taken, "prNameRefused", False, id="name taken"),
]


@pytest.mark.parametrize("fail,result,boxed", FAILURES)
def test_errors_speak_english_and_keep_the_box(makepack, tmp_path, fail, result, boxed, quiet):
    with pytest.raises(vopack.Error) as caught:
        fail(makepack, tmp_path)
    error = caught.value
    assert error.result == result
    text = str(error)
    assert text.startswith(f"[{result}] ")
    assert text.isascii(), text  # the box's Japanese stays out of the message
    if result != "prNameRefused":  # the module says which rule refused the name
        assert _vopack.result_text(result) in text
    if boxed:
        assert error.box == "CRCｴﾗｰ: Packﾌｧｲﾙが壊れています。"
    else:
        assert error.box is None
    assert error.errno is None


def test_an_error_made_in_python_has_the_attributes():
    error = vopack.Error("[prBusy] made here")
    assert (error.result, error.errno, error.box) == (None, None, None)


def test_english_of_every_result():
    # The texts of the library itself, one for each result the module names.
    assert _vopack.result_text("prDamagedStream") == "damaged compressed data"
    assert _vopack.result_text("prExists") == ""


def _pack(tmp_path):
    path = tmp_path / "face.pak"
    with vopack.Pack(path, "w") as pack:
        pack.add_bytes("A.TXT", TEXT)
    return vopack.Pack(path)


# (the call, the error it raises, the public method its text names)
WRONG_ARGUMENTS = [
    pytest.param(lambda p: p.read(5), TypeError, "read", id="read(int)"),
    pytest.param(lambda p: p.read(None), TypeError, "read", id="read(None)"),
    pytest.param(lambda p: p.open(2.5), TypeError, "open", id="open(float)"),
    pytest.param(lambda p: p.getmember(["A.TXT"]), TypeError, "getmember", id="getmember(list)"),
    pytest.param(lambda p: 5 in p, TypeError, "__contains__", id="int in pack"),
    pytest.param(lambda p: vopack.compress(5), TypeError, "compress", id="compress(int)"),
    pytest.param(lambda p: vopack.compress("text"), TypeError, "compress", id="compress(str)"),
    pytest.param(lambda p: vopack.compress(b"x", threads="2"), TypeError, "compress", id="threads str"),
    pytest.param(lambda p: vopack.compress(b"x", level=["fast"]), ValueError, "compress", id="level list"),
    pytest.param(lambda p: vopack.crc16(3), TypeError, "crc16", id="crc16(int)"),
    pytest.param(lambda p: vopack.crc16(b"x", 0x10000), ValueError, "crc16", id="crc16 start too big"),
    pytest.param(lambda p: vopack.decompress(b"x", "5"), TypeError, "decompress", id="decompress size str"),
    pytest.param(lambda p: vopack.Pack(5), TypeError, "Pack", id="Pack(int)"),
    pytest.param(lambda p: vopack.Pack(b"", mode=1), ValueError, "Pack", id="mode int"),
    pytest.param(lambda p: vopack.Pack(b"", check="all"), ValueError, "Pack", id="check unknown"),
    pytest.param(lambda p: vopack.Pack("x.pak", timeout="5"), TypeError, "Pack", id="timeout str"),
    pytest.param(lambda p: vopack.Pack.from_bytes(12), TypeError, "from_bytes", id="from_bytes(int)"),
]


@pytest.mark.parametrize("call,kind,method", WRONG_ARGUMENTS)
def test_wrong_arguments_name_the_public_method(tmp_path, call, kind, method):
    with _pack(tmp_path) as pack:
        with pytest.raises(kind) as caught:
            call(pack)
    text = str(caught.value)
    assert text.startswith(f"{method}()"), text
    # Nothing of the binding beneath: its names and its signatures.
    assert not re.search(r"str_to_cp932|incompatible|_Pack|\(self:", text), text


def test_wrong_arguments_to_a_changing_pack(tmp_path):
    with vopack.Pack(tmp_path / "new.pak", "w") as pack:
        cases = [
            (lambda: pack.add_bytes(7, b"x"), "add_bytes"),
            (lambda: pack.add_bytes("A.TXT", 7), "add_bytes"),
            (lambda: pack.add_bytes("A.TXT", b"x", time="noon"), "add_bytes"),
            (lambda: pack.add(7), "add"),
            (lambda: pack.delete(7), "delete"),
            (lambda: pack.rename("A.TXT", 7), "rename"),
        ]
        for call, method in cases:
            with pytest.raises(TypeError, match=rf"^{method}\(\)"):
                call()
        pack.add_bytes("A.TXT", b"x")
        assert pack.names() == ["A.TXT"]  # nothing half-done by the refusals


def test_a_name_with_a_lone_surrogate_is_refused_as_a_name(tmp_path):
    with _pack(tmp_path) as pack:
        with pytest.raises(vopack.Error) as caught:
            pack.read("A\udcff.TXT")
    assert caught.value.result == "prNameRefused"
    assert str(caught.value).startswith("[prNameRefused] ")


def test_member_repr_as_list_shows_it(makepack, archiver):
    path = makepack((b"\x93\xfa\x96{.txt", TEXT), (b"B.TXT", b"b", None, 0, "nocrc"))  # 日本.txt
    with vopack.Pack(path) as pack:
        first, second = pack.members()
    listed = [json.loads(line) for line in subprocess.run(
        [archiver, "list", "--json", str(path)], check=True, capture_output=True, text=True).stdout.splitlines()]
    assert listed[0]["crc"] == f"{first.crc:04X}"
    assert repr(first) == (f"<vopack.Member #0 '日本.txt' size={len(TEXT)} stored_size={len(TEXT)} stored "
                           f"crc={listed[0]['crc']} time={listed[0]['time']}>")
    assert "crc=none" in repr(second)
    assert listed[1]["crc"] is None


def test_a_deleted_entry_repr(tmp_path):
    path = tmp_path / "d.pak"
    with vopack.Pack(path, "w") as pack:
        pack.add_bytes("A.TXT", b"a", time=dt.datetime(2020, 1, 2, tzinfo=dt.timezone.utc))
        pack.add_bytes("B.TXT", b"b")
        pack.delete("A.TXT")
    with vopack.Pack(path) as pack:
        deleted = pack.members(include_deleted=True)[0]
    assert repr(deleted) == "<vopack.Member #0 deleted>"


def test_dir_shows_the_public_names_only():
    assert dir(vopack) == sorted(vopack.__all__ + ["__version__"])
    for name in vopack.__all__:
        assert hasattr(vopack, name)


def test_version_is_the_projects():
    found = re.search(r"^project\(\s*\w+\s+VERSION\s+([0-9.]+)", (ROOT / "CMakeLists.txt").read_text(), re.M)
    assert vopack.__version__ == found.group(1)


def test_every_public_name_has_a_docstring():
    undocumented = []
    for name in vopack.__all__:
        item = getattr(vopack, name)
        if not inspect.getdoc(item):
            undocumented.append(name)
        if inspect.isclass(item):
            for attribute, value in vars(item).items():
                if attribute.startswith("_") and attribute not in ("__init__",):
                    continue
                if callable(value) or isinstance(value, (property, classmethod, staticmethod)):
                    if attribute == "__init__":
                        continue  # the class's docstring says how to make one
                    if not inspect.getdoc(getattr(item, attribute)):
                        undocumented.append(f"{name}.{attribute}")
    assert undocumented == []


def test_the_stub_declares_what_the_extension_has():
    stub = ast.parse((pathlib.Path(vopack.__file__).parent / "_vopack.pyi").read_text(encoding="utf-8"))
    declared = {node.name for node in stub.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    declared |= {node.target.id for node in stub.body if isinstance(node, ast.AnnAssign)}
    assert declared == {name for name in dir(_vopack) if not name.startswith("__")} | {"__version__"}
    pack = next(node for node in stub.body if isinstance(node, ast.ClassDef) and node.name == "_Pack")
    methods = {node.name for node in pack.body if isinstance(node, ast.FunctionDef)} - {"__init__"}
    assert methods == {name for name in dir(_vopack._Pack) if not name.startswith("_")}
    error = next(node for node in stub.body if isinstance(node, ast.ClassDef) and node.name == "Error")
    assert {node.target.id for node in error.body if isinstance(node, ast.AnnAssign)} == {"result", "errno", "box"}
