// The exception types of the program. Every failure that reaches the user carries one
// of the system's fixed messages; entry points called by Windows (window procedures,
// timer callbacks, DLL exports) catch these at their boundary and show the message.
#pragma once

#include <exception>
#include <string>

namespace qv {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// A text that is not a number where a number was asked for ("'abc' is not a valid integer value").
class EConvertError : public Exception {
    using Exception::Exception;
};

// A file that cannot be opened or created ("Cannot open file ...", "Can't locate file: ...").
class EFOpenError : public Exception {
    using Exception::Exception;
};

// A read or write that failed part-way.
class EReadError : public Exception {
    using Exception::Exception;
};
class EWriteError : public Exception {
    using Exception::Exception;
};

// The silent abort: unwinds like any exception, but the error box shows nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

}  // namespace qv
