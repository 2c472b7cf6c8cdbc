"""The extension is built by the project's own CMake build (the option
KAVRENTA_PYTHON, in build/python-package of the source tree, or the folder
KAVRENTA_PYTHON_BUILD_DIR names) from the same sources as the archiver,
with the Python that runs this build; setuptools then packs it beside
vopack/__init__.py."""
import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(os.environ.get("KAVRENTA_PYTHON_BUILD_DIR", ROOT / "build" / "python-package"))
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


setup(ext_modules=[CMakeExtension("vopack._vopack")], cmdclass={"build_ext": CMakeBuild})
