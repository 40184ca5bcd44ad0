// The paired HTML writer: two files open side by side, each written line by line with
// CR LF after every line, bytes exactly as given.
#pragma once

#include <memory>
#include <string>

#include "base/stream.h"

namespace qv::companion {

class ThumbWriter {
public:
    // Creates (or empties) both files and writes the page head to both. Raises EFOpenError
    // when a file cannot be created; a first file already created stays open until Close.
    void Open(const std::string& fileName1, const std::string& fileName2);
    void WriteBoth(const std::string& line);
    void WriteFirst(const std::string& line);
    void WriteSecond(const std::string& line);
    void Close();
    bool IsOpen() const noexcept { return first_ || second_; }

private:
    static void WriteLine(qv::Stream* stream, const std::string& line);
    std::unique_ptr<qv::FileStream> first_, second_;
};

}  // namespace qv::companion
