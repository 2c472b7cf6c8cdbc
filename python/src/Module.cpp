// The extension module vopack._vopack: the pack unit as the package
// vopack/__init__.py presents it. Names and paths cross here as bytes
// (cp932 member names, file-system paths); the package converts.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string_view>

#include "Codec.h"
#include "ModuleError.h"
#include "PackObject.h"
#include "classlib/Cp932Utf8.h"

namespace py = pybind11;
using namespace vopackpy;

namespace {

// Gives a view of the bytes object's own buffer, not a copy. The view is valid only while the
// Python object lives, so each caller uses it during the call whose argument holds that object.
std::string_view View(const py::bytes& bytes) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    PyBytes_AsStringAndSize(bytes.ptr(), &data, &size);
    return {data, static_cast<std::size_t>(size)};
}

// A path as open(2) takes it. A zero byte would end it early (and name
// another file), so it is refused as Python's own open() refuses it.
std::string PathOf(const py::bytes& path) {
    const std::string_view bytes = View(path);
    if (bytes.find('\0') != std::string_view::npos) throw py::value_error("embedded null byte");
    return std::string(bytes);
}

// Maps 'pack' to cmPackAll, 'each' to cmEachFile and 'none' to cmNon. Any other string raises
// ValueError before any file is touched.
TCrcMode CrcModeOf(const std::string& check) {
    if (check == "pack") return cmPackAll;
    if (check == "each") return cmEachFile;
    if (check == "none") return cmNon;
    throw py::value_error("check must be 'pack', 'each' or 'none'");
}

TOpenMode OpenModeOf(const std::string& mode) {
    if (mode == "r") return TOpenMode::omRead;
    if (mode == "w") return TOpenMode::omWrite;
    if (mode == "a") return TOpenMode::omAppend;
    if (mode == "x") return TOpenMode::omExclusive;
    throw py::value_error("mode must be 'r', 'w', 'a' or 'x'");
}

// Builds an entry as a 7-tuple: the index, the name as bytes, the size, the stored size, the
// compressed flag, the CRC (or None when the entry has none) and the file time.
py::tuple EntryTuple(const TEntry& e) {
    return py::make_tuple(e.Index, py::bytes(e.Name), e.Size, e.StoredSize, e.Compressed,
                          e.HasCrc ? py::object(py::int_(e.Crc)) : py::object(py::none()), e.FileTime);
}

}  // namespace

PYBIND11_MODULE(_vopack, m) {
    m.doc() = "The pack unit: packs, the buffer codec and the CRC-16 (use the package vopack).";

    m.attr("__version__") = KAVRENTA_VERSION;

    // Declared static so that the translator registered below can still reach it after this
    // function returns.
    static py::exception<TModuleError> error(m, "Error");
    error.attr("__doc__") =
        "A failure of the pack unit or of the module. str(error) is \"[result] subject: what went wrong\" in English.\n"
        "result: the result's name (\"prCrcMismatch\", \"prNotFound\", ...; prExists, prSharedBytes, prBusy are the\n"
        "module's own); errno: the system's error number, or None; box: the text of the message boxes the pack\n"
        "unit showed meanwhile (Japanese, \"caption: text\", several joined by \"; \"), or None.";
    // A vopack.Error made in Python has them too.
    error.attr("result") = py::none();
    // These class-level defaults let an instance raised from Python read errno, result and box as
    // None rather than fail.
    error.attr("errno") = py::none();
    error.attr("box") = py::none();
    // pybind11 takes translators by value.
    py::register_exception_translator([](std::exception_ptr thrown) {  // NOLINT(performance-unnecessary-value-param)
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const TModuleError& e) {
            // Makes the instance from the message alone, then sets its attributes. PyErr_SetObject
            // raises that very instance. Any exception other than TModuleError leaves this
            // translator and goes on to pybind11's others.
            py::object instance = py::reinterpret_borrow<py::object>(error.ptr())(e.what());
            instance.attr("result") = e.Result();
            // An errno of 0 becomes None, and so does an empty box text.
            instance.attr("errno") = e.Errno() != 0 ? py::object(py::int_(e.Errno())) : py::object(py::none());
            instance.attr("box") = e.Box().empty() ? py::object(py::none()) : py::object(py::str(e.Box()));
            PyErr_SetObject(error.ptr(), instance.ptr());
        }
    });

    m.def(
        "crc16",
        [](const py::bytes& data, std::uint16_t start) {
            // Takes the view while Python's lock is held; the lock is let go only for the CRC
            // itself.
            const std::string_view bytes = View(data);
            py::gil_scoped_release release;
            return Crc16(bytes, start);
        },
        py::arg("data"), py::arg("start") = 0xFFFF);
    m.def(
        "compress",
        [](const py::bytes& data, int threads, int level) {
            // Checked while Python's lock is still held, so the ValueError is raised before any
            // encoding starts.
            if (level < olExact || level > olBest) throw py::value_error("level must be 0, 1 or 2");
            const std::string_view bytes = View(data);
            std::string stream;
            {
                py::gil_scoped_release release;
                // If Compress raises, the release scope's destructor takes Python's lock back
                // before the error reaches the translator.
                stream = Compress(bytes, threads, static_cast<TOstrelLevel>(level));
            }
            return py::bytes(stream);
        },
        py::arg("data"), py::arg("threads") = 1, py::arg("level") = 0);
    m.def(
        "decompress",
        [](const py::bytes& data, std::int64_t size) {
            const std::string_view bytes = View(data);
            std::string contents;
            {
                py::gil_scoped_release release;
                // A damaged stream, or a size the stream cannot give, raises from here with
                // Python's lock released; leaving the scope takes the lock back.
                contents = Decompress(bytes, size);
            }
            return py::bytes(contents);
        },
        py::arg("data"), py::arg("size"));
    m.def("cp932_to_str", [](const py::bytes& data) { return Cp932ToUtf8(View(data)); });
    m.def("str_to_cp932", [](const std::string& text) {
        std::string cp932;
        // Text that cannot be converted raises prNameRefused, with the text itself as the subject.
        if (!Utf8ToCp932(text, cp932)) Fail(TVoPackResult::prNameRefused, text, "not convertible to code page 932");
        return py::bytes(cp932);
    });
    // The English of a result named by VoPackResultName; "" for a name it does not give.
    m.def("result_text", [](const std::string& name) -> std::string {
        // Compares the names of result values 0 through prCannotOpen. The module's own names, such
        // as prBusy, are not among them, so they give "".
        for (int r = 0; r <= static_cast<int>(TVoPackResult::prCannotOpen); ++r)
            if (name == VoPackResultName(static_cast<TVoPackResult>(r)))
                return VoPackResultText(static_cast<TVoPackResult>(r));
        return {};
    });

    py::class_<TPackObject>(m, "_Pack")
        .def(py::init([](const py::bytes& path, const std::string& mode, const std::string& check,
                         std::optional<double> timeout) {
                 // The test !(*timeout >= 0) also refuses NaN, because NaN fails every comparison.
                 // None becomes -1.0, which the change lock takes as waiting for as long as it
                 // takes.
                 if (timeout && !(*timeout >= 0)) throw py::value_error("timeout must be None or 0 or more seconds");
                 return std::make_unique<TPackObject>(PathOf(path), OpenModeOf(mode), CrcModeOf(check),
                                                      timeout ? *timeout : -1.0);
             }),
             py::arg("path"), py::arg("mode"), py::arg("check"), py::arg("timeout"))
        .def_static("from_bytes",
                    [](const py::bytes& data, const std::string& check) {
                        // The bytes are copied into a string that the pack object then owns,
                        // because the pack keeps reading them after this call returns.
                        return std::make_unique<TPackObject>(std::string(View(data)), CrcModeOf(check));
                    })
        .def_property_readonly("writable", &TPackObject::Writable)
        .def_property_readonly("closed", &TPackObject::Closed)
        .def("entries",
             [](TPackObject& pack) {
                 // The entries are gathered under the module's lock. They become tuples only after
                 // that lock is given back, when Python's lock is held again.
                 const std::vector<TEntry> entries = pack.Entries();
                 py::list list;
                 for (const TEntry& e : entries) list.append(EntryTuple(e));
                 return list;
             })
        .def("entry", [](TPackObject& pack, int index) { return EntryTuple(pack.Entry(index)); })
        .def("find", [](TPackObject& pack, const py::bytes& name) { return pack.Find(std::string(View(name))); })
        .def("read", [](TPackObject& pack, int index) { return py::bytes(pack.Read(index)); })
        .def("test",
             [](TPackObject& pack) {
                 // Each problem becomes a tuple: the name, or None for a pack-wide problem, then
                 // the result name, then the message.
                 const std::vector<TProblem> problems = pack.Test();
                 py::list list;
                 for (const TProblem& p : problems)
                     list.append(py::make_tuple(p.Name.empty() ? py::object(py::none()) : py::object(py::bytes(p.Name)),
                                                p.Result, p.Message));
                 return list;
             })
        .def("add_file", [](TPackObject& pack, const py::bytes& name, const py::bytes& path,
                            bool compress) { pack.AddFile(std::string(View(name)), PathOf(path), compress); })
        .def("add_bytes", [](TPackObject& pack, const py::bytes& name, const py::bytes& data, std::uint64_t time,
                             bool compress) { pack.AddBytes(std::string(View(name)), View(data), time, compress); })
        .def("delete", [](TPackObject& pack, const py::bytes& name) { pack.Delete(std::string(View(name))); })
        .def("rename",
             [](TPackObject& pack, const py::bytes& oldName, const py::bytes& newName) {
                 pack.Rename(std::string(View(oldName)), std::string(View(newName)));
             })
        .def("close", &TPackObject::Close, py::arg("commit"))
        .def("extract", [](TPackObject& pack, const py::bytes& folder, bool all, const std::vector<int>& indices,
                           const std::vector<std::string>& patterns, bool overwrite) {
            std::vector<std::string> written;
            std::vector<TPackObject::TRefusal> refused;
            // Members that cannot be written come back in refused instead of raising. Only a
            // closed pack or a folder that cannot be opened raises for the whole call.
            pack.Extract(PathOf(folder), all, indices, patterns, overwrite, written, refused);
            py::list paths;
            for (const std::string& path : written) paths.append(py::bytes(path));
            py::list refusals;
            // Each refusal is a tuple: the member, pattern or index as str, then the result name,
            // then the reason. Written paths, by contrast, are bytes.
            for (const auto& r : refused) refusals.append(py::make_tuple(r.Name, r.Result, r.Reason));
            return py::make_tuple(paths, refusals);
        });
}
