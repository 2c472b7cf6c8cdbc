"""The extension is built by the project's own CMake build (the option
KAVRENTA_PYTHON) from the same sources as the archiver, with the Python that
runs this build; setuptools then packs it beside vopack/__init__.py.

Nothing is written into the source tree: setuptools' build and egg-info
folders and the CMake build live in a temporary folder, removed at the end
(KAVRENTA_PYTHON_BUILD_DIR names a CMake build folder to keep and reuse
instead). The version is the project's, from the top CMakeLists.txt."""
import atexit
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def project_version() -> str:
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"^project\(\s*\w+\s+VERSION\s+([0-9.]+)", text, re.MULTILINE)
    if not found:
        raise RuntimeError("no project(... VERSION ...) in CMakeLists.txt")
    return found.group(1)


WORK = pathlib.Path(tempfile.mkdtemp(prefix="vopack-build-"))
atexit.register(shutil.rmtree, WORK, ignore_errors=True)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(os.environ.get("KAVRENTA_PYTHON_BUILD_DIR") or WORK / "cmake")
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release", "-DKAVRENTA_PYTHON=ON",
            "-DKAVRENTA_TESTS=OFF", f"-DPython_EXECUTABLE={sys.executable}",
        ]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"] if not (build / "CMakeCache.txt").exists() else []
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "vopack_python", "-j", jobs], check=True)
        built = next((build / "python" / "vopack").glob("_vopack*" + (".pyd" if os.name == "nt" else ".so")))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=project_version(),
    ext_modules=[CMakeExtension("vopack._vopack")],
    cmdclass={"build_ext": CMakeBuild},
    options={
        "build": {"build_base": str(WORK / "build")},
        "egg_info": {"egg_base": str(WORK)},
        "bdist_wheel": {"bdist_dir": str(WORK / "bdist")},
    },
)
