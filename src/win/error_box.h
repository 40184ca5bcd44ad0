// The standard error box, and the guard that every entry point called by Windows runs
// its work in: an exception stops at the boundary, is shown, and the program goes on.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace qv::win {

// Shows the message in the standard error box (an OK box with the stop icon, titled with
// the application's title). qv::EAbort is silent.
void ShowException(const std::exception& e) noexcept;
void ShowErrorMessage(const std::string& message) noexcept;

// Replaces how errors are shown (tests capture them); returns the previous handler.
// An empty function restores the message box.
using ErrorHandler = std::function<void(const std::string& message)>;
ErrorHandler SetErrorHandler(ErrorHandler handler);

// The title of error and message boxes (the application title, "Quorvale" in the program).
void SetErrorBoxTitle(std::string title);
const std::string& ErrorBoxTitle() noexcept;

// Runs `work`; any exception is shown and swallowed. Returns whether it ran to its end.
template <class Work>
bool Guarded(Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowErrorMessage("Unknown error");
    }
    return false;
}

}  // namespace qv::win
