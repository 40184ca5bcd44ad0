// The exports. Each one is a boundary: nothing thrown inside leaves it, and a failure
// reads as the documented neutral answer (an empty string, false, nothing done).
#include "companion/vantordl3.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "companion/table_form.h"
#include "companion/thumb_writer.h"
#include "win/registry.h"

namespace {

// Turns a null pointer into an empty string, because std::string must not be built from null.
std::string Arg(const char* s) { return s ? std::string(s) : std::string(); }

// The one form shared by the table exports, returned by reference so that they can replace or
// reset it. It is null until DLLCreateTable succeeds.
std::unique_ptr<qv::companion::TfrmTable>& Table() {
    static std::unique_ptr<qv::companion::TfrmTable> table;
    return table;
}

// One writer serves all the thumb exports, so only one pair of files is open at a time.
qv::companion::ThumbWriter& Writer() {
    static qv::companion::ThumbWriter writer;
    return writer;
}

// For exports with no result to report a failure in. The catch must stay: an exception leaving a
// noexcept function ends the process.
template <class Work>
void NoThrow(Work&& work) noexcept {
    try {
        work();
    } catch (...) {
    }
}

}  // namespace

QV_VANTOR_API int __stdcall DLLRegReadString(const char* key, const char* section, const char* name, char* value,
                                             int valueSize) {
    try {
        // Done before the registry is read, so a failure or a buffer that is too small leaves an
        // empty string.
        if (value && valueSize > 0) value[0] = '\0';
        qv::win::RegistryIniFile ini(Arg(key));
        std::string text = ini.ReadString(Arg(section), Arg(name), "");
        int length = static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
        // Strictly greater, to leave room for the NUL. A value of 5 bytes needs a size of 6; with
        // 5 nothing is copied, but the returned 5 tells the caller what to allocate.
        if (value && valueSize > length) {
            std::memcpy(value, text.data(), static_cast<std::size_t>(length));
            value[length] = '\0';
        }
        return length;
    } catch (...) {
        return 0;
    }
}

QV_VANTOR_API void __stdcall DLLRegWriteString(const char* key, const char* section, const char* name,
                                               const char* value) {
    NoThrow([&] {
        qv::win::RegistryIniFile ini(Arg(key));
        ini.WriteString(Arg(section), Arg(name), Arg(value));
    });
}

// A second create replaces the first form.
QV_VANTOR_API void __stdcall DLLCreateTable(HWND parentWindow) {
    NoThrow([&] {
        // The old form goes before the new one is built, so if the constructor throws there is no
        // form at all.
        Table().reset();
        Table() = std::make_unique<qv::companion::TfrmTable>(parentWindow);
    });
}

// Before any create there is nothing to size; the call is ignored.
QV_VANTOR_API void __stdcall DLLSetTableWidthHeight(int width, int height) {
    NoThrow([&] {
        // Negative sizes are raised to 0.
        if (Table()) Table()->SetSize(std::max(0, width), std::max(0, height));
    });
}

QV_VANTOR_API void __stdcall DLLLoadTableDetails(const char*) {}
QV_VANTOR_API void __stdcall DLLSetTableFontName(const char*) {}
QV_VANTOR_API void __stdcall DLLSetTableFontSize(int) {}
// Leaves the form in place; DLLDestroyTable is the call that removes it.
QV_VANTOR_API void __stdcall DLLCloseTable() {}
QV_VANTOR_API void __stdcall DLLPreviewTable() {}
QV_VANTOR_API void __stdcall DLLPrintTable() {}

QV_VANTOR_API void __stdcall DLLDestroyTable() {
    NoThrow([] { Table().reset(); });
}

QV_VANTOR_API BOOL __stdcall DLLOpenThumb(const char* fileName1, const char* fileName2) {
    try {
        // When only the second file fails, the answer is FALSE but the first stays open and still
        // receives lines, so DLLCloseThumb is needed then too.
        Writer().Open(Arg(fileName1), Arg(fileName2));
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

QV_VANTOR_API void __stdcall DLLWriteHTML(const char* line) {
    NoThrow([&] { Writer().WriteBoth(Arg(line)); });
}
QV_VANTOR_API void __stdcall DLLWriteHTML1(const char* line) {
    NoThrow([&] { Writer().WriteFirst(Arg(line)); });
}
QV_VANTOR_API void __stdcall DLLWriteHTML2(const char* line) {
    NoThrow([&] { Writer().WriteSecond(Arg(line)); });
}
QV_VANTOR_API void __stdcall DLLCloseThumb() {
    NoThrow([] { Writer().Close(); });
}
