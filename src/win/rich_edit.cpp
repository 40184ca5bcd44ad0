/*
 * Wraps the system's rich edit control and fills it from a file by streaming. LoadFromFile opens
 * the file, looks at its first bytes to choose between RTF and plain text, then has the control
 * pull the data through ReadChunk. A read error travels back through StreamState and becomes an
 * exception only once the control has returned.
 */
#include "win/rich_edit.h"

#include <richedit.h>

#include <memory>

#include "base/errors.h"
#include "base/stream.h"
#include "win/handle.h"

namespace qv::win {

namespace {

// The control's library stays loaded for the life of the module.
void LoadRichEditLibrary() {
    // The load is tried once; if it fails, the empty handle stays and each later call throws
    // again.
    static OwnedModule library(::LoadLibraryA("riched20.dll"));
    if (!library) throw qv::Exception("Cannot load the rich edit control (riched20.dll)");
}

struct StreamState {
    qv::Stream* source;
    bool failed = false;
};

// Called by the control during EM_STREAMIN until it returns no bytes or a nonzero code. Exceptions
// are caught here because they must not unwind through the control's own code.
DWORD CALLBACK ReadChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    auto* state = reinterpret_cast<StreamState*>(cookie);
    try {
        *read = static_cast<LONG>(state->source->Read(buffer, static_cast<std::size_t>(size)));
        return 0;
    } catch (...) {
        state->failed = true;
        *read = 0;
        return 1;
    }
}

}  // namespace

RichEdit::RichEdit(HWND parent, int x, int y, int width, int height, int id) {
    // Must come before the control is created, since loading the library registers its window
    // class.
    LoadRichEditLibrary();
    CreateControl(RICHEDIT_CLASSA,
                  WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                      ES_NOHIDESEL | ES_SAVESEL,
                  0, parent, "", x, y, width, height, id);
    ::SendMessageA(Handle(), EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
    ::SendMessageA(Handle(), EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
}

void RichEdit::LoadFromFile(const std::string& path) {
    auto file = qv::FileStream::TryOpen(path, qv::FileMode::Read);
    // Checked before the control gets any message, so its text is untouched when the file cannot
    // be opened.
    if (!file) throw qv::EFOpenError("Cannot open file \"" + path + "\"");
    char head[5] = {};
    std::size_t n = file->Read(head, 5);
    // Back to the start, or the control would miss the five bytes just read and not recognise the
    // RTF.
    file->SetPosition(0);
    // A file shorter than five bytes, an empty one included, counts as plain text.
    bool rtf = n == 5 && std::string(head, 5) == "{\\rtf";
    StreamState state{file.get()};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&state), 0, &ReadChunk};
    ::SendMessageA(Handle(), EM_STREAMIN, rtf ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&es));
    if (state.failed || es.dwError) throw qv::EReadError("Error reading " + path);
    ::SendMessageA(Handle(), EM_SETSEL, 0, 0);
    ::SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

void RichEdit::SetReadOnly(bool readOnly) { ::SendMessageA(Handle(), EM_SETREADONLY, readOnly, 0); }
// Asks the window's style, so the control itself holds the only copy of this state.
bool RichEdit::ReadOnly() const { return (::GetWindowLongA(Handle(), GWL_STYLE) & ES_READONLY) != 0; }

std::string RichEdit::PlainText() const {
    GETTEXTLENGTHEX lengthQuery{GTL_NUMBYTES | GTL_PRECISE, CP_ACP};
    LRESULT n = ::SendMessageA(Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthQuery), 0);
    if (n <= 0) return {};
    // One byte more than the length, because the size given to EM_GETTEXTEX includes the closing
    // NUL; the resize below drops it again. GT_DEFAULT leaves paragraph ends as a lone CR, which
    // matches a length asked for without GTL_USECRLF.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    GETTEXTEX get{static_cast<DWORD>(text.size()), GT_DEFAULT, CP_ACP, nullptr, nullptr};
    LRESULT got = ::SendMessageA(Handle(), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

}  // namespace qv::win
