#include "win/error_box.h"

#include <windows.h>

#include "base/errors.h"

namespace qv::win {

namespace {
ErrorHandler& Handler() {
    static ErrorHandler handler;
    return handler;
}
std::string& Title() {
    static std::string title;
    return title;
}
}  // namespace

ErrorHandler SetErrorHandler(ErrorHandler handler) {
    ErrorHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

void SetErrorBoxTitle(std::string title) { Title() = std::move(title); }
const std::string& ErrorBoxTitle() noexcept { return Title(); }

void ShowErrorMessage(const std::string& message) noexcept {
    try {
        if (Handler()) {
            Handler()(message);
            return;
        }
        // The active window owns the box so that it is modal to it and found beside it.
        ::MessageBoxA(::GetActiveWindow(), message.c_str(), Title().c_str(), MB_OK | MB_ICONSTOP);
    } catch (...) {
    }
}

void ShowException(const std::exception& e) noexcept {
    if (dynamic_cast<const qv::EAbort*>(&e)) return;
    ShowErrorMessage(e.what());
}

}  // namespace qv::win
