// Byte streams over memory and files. File names are code-page bytes, opened through the
// C runtime's 8-bit calls (which on Windows take the ANSI code page, as the "A" APIs do).
// Positions and sizes are 64-bit: a multi-gigabyte file is an ordinary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    virtual ~Stream() = default;
    // Reads up to `count` bytes; returns how many were read. Only 0 means the end: a
    // shorter read (a pipe, a file being written) is not the end of the data.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Writes all `count` bytes or raises EWriteError.
    virtual void Write(const void* buffer, std::size_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::int64_t Size() = 0;

    std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(std::int64_t p) { Seek(p, SeekOrigin::Begin); }
    void WriteString(std::string_view s) { Write(s.data(), s.size()); }
    // The rest of the stream from the current position.
    std::string ReadAll();
};

class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string data) : data_(std::move(data)) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

    const std::string& Data() const noexcept { return data_; }
    void Clear() {
        data_.clear();
        position_ = 0;
    }

private:
    std::string data_;
    std::size_t position_ = 0;
};

// A read-only stream over bytes someone else owns.
class BorrowedMemoryStream final : public Stream {
public:
    BorrowedMemoryStream(const void* data, std::size_t size)
        : data_(static_cast<const unsigned char*>(data)), size_(size) {}
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void*, std::size_t) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(size_); }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

enum class FileMode { Read, Create, ReadWrite };

class FileStream final : public Stream {
public:
    // Raises EFOpenError "Cannot open file "<name>"" (Read, ReadWrite) or
    // "Cannot create file "<name>"" (Create).
    FileStream(const std::string& fileName, FileMode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens without raising; null when the file cannot be opened.
    static std::unique_ptr<FileStream> TryOpen(const std::string& fileName, FileMode mode);

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override;

private:
    struct Opened {};
    FileStream(std::FILE* f, Opened) : file_(f) {}
    std::FILE* file_ = nullptr;
};

// Plain file queries. FileExists is false for folders.
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& path);
// Whole file into memory; raises EFOpenError when it cannot be opened.
std::string ReadFileBytes(const std::string& fileName);
void WriteFileBytes(const std::string& fileName, std::string_view bytes);

}  // namespace qv
