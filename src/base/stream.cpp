/*
 * Reads, writes and seeks bytes in memory it owns, memory it borrows or a C file, with whole-file
 * helpers and existence tests beside them. A read moves the position and answers how many bytes it
 * got, 0 at the end; a seek answers the position it reached. Failures to open, read or write a
 * file are thrown as exceptions, except that TryOpen answers null for a file it cannot open.
 */
#include "base/stream.h"

#include "base/errors.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace qv {

namespace {

std::int64_t Clamp(std::int64_t p, std::int64_t size) { return std::clamp<std::int64_t>(p, 0, size); }

// On Windows a long has 32 bits, so plain fseek could not address offsets past 2 GB; hence the
// separate calls here and in Tell64.
bool Seek64(std::FILE* f, std::int64_t offset, int whence) {
#ifdef _WIN32
    return _fseeki64(f, offset, whence) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), whence) == 0;
#endif
}

std::int64_t Tell64(std::FILE* f) {
#ifdef _WIN32
    return _ftelli64(f);
#else
    return static_cast<std::int64_t>(ftello(f));
#endif
}

int Whence(SeekOrigin o) {
    switch (o) {
        case SeekOrigin::Begin: return SEEK_SET;
        case SeekOrigin::Current: return SEEK_CUR;
        case SeekOrigin::End: return SEEK_END;
    }
    return SEEK_SET;
}

// Create empties an existing file, while ReadWrite needs one to exist and keeps its contents.
// Binary mode stops the runtime from translating line ends, so offsets count real bytes.
const char* ModeString(FileMode mode) {
    switch (mode) {
        case FileMode::Read: return "rb";
        case FileMode::Create: return "w+b";
        case FileMode::ReadWrite: return "r+b";
    }
    return "rb";
}

}  // namespace

// Starts at the current position, not at the beginning. The size only serves to reserve memory;
// the loop runs until a read gives 0 bytes, so a wrong size does no more than cost a reallocation.
std::string Stream::ReadAll() {
    std::string r;
    std::int64_t remaining = Size() - Position();
    if (remaining > 0) r.reserve(static_cast<std::size_t>(remaining));
    char buffer[65536];
    while (std::size_t n = Read(buffer, sizeof buffer)) r.append(buffer, n);
    return r;
}

std::size_t MemoryStream::Read(void* buffer, std::size_t count) {
    // A seek may have left the position past the end; the test also keeps the unsigned subtraction
    // below from wrapping.
    if (position_ >= data_.size()) return 0;
    std::size_t n = std::min(count, data_.size() - position_);
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
}

void MemoryStream::Write(const void* buffer, std::size_t count) {
    // A position past the end first fills the gap with zero bytes, which also keeps the
    // subtraction below from wrapping.
    if (position_ > data_.size()) data_.resize(position_);
    // Bytes under the position are overwritten and the rest appended: with 10 held, position 8 and
    // 5 to write, 2 are overwritten and 3 appended, making 13.
    std::size_t overlap = std::min(count, data_.size() - position_);
    std::memcpy(data_.data() + position_, buffer, overlap);
    data_.append(static_cast<const char*>(buffer) + overlap, count - overlap);
    position_ += count;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base = origin == SeekOrigin::Begin     ? 0
                        : origin == SeekOrigin::Current ? static_cast<std::int64_t>(position_)
                                                        : Size();
    // A target before the start becomes 0, but one past the end is kept; the data grows only when
    // something is written there.
    position_ = static_cast<std::size_t>(std::max<std::int64_t>(0, base + offset));
    return static_cast<std::int64_t>(position_);
}

std::size_t BorrowedMemoryStream::Read(void* buffer, std::size_t count) {
    if (position_ >= size_) return 0;
    std::size_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

// Borrowed bytes are read-only through this stream, so even an empty write throws.
void BorrowedMemoryStream::Write(const void*, std::size_t) { throw EWriteError("Stream write error"); }

std::int64_t BorrowedMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base = origin == SeekOrigin::Begin     ? 0
                        : origin == SeekOrigin::Current ? static_cast<std::int64_t>(position_)
                                                        : Size();
    // Held within the data at both ends, unlike MemoryStream, because no write could ever fill a
    // gap.
    position_ = static_cast<std::size_t>(Clamp(base + offset, Size()));
    return static_cast<std::int64_t>(position_);
}

FileStream::FileStream(const std::string& fileName, FileMode mode)
    : file_(std::fopen(fileName.c_str(), ModeString(mode))) {
    // Throwing here means the destructor never runs, and there is no open file for it to close.
    if (!file_) {
        const char* verb = mode == FileMode::Create ? "Cannot create file \"" : "Cannot open file \"";
        throw EFOpenError(verb + fileName + "\"");
    }
}

std::unique_ptr<FileStream> FileStream::TryOpen(const std::string& fileName, FileMode mode) {
    std::FILE* f = std::fopen(fileName.c_str(), ModeString(mode));
    if (!f) return nullptr;
    // The stream takes over the open file and closes it in its destructor.
    return std::unique_ptr<FileStream>(new FileStream(f, Opened{}));
}

FileStream::~FileStream() {
    if (file_) std::fclose(file_);
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
    std::size_t n = std::fread(buffer, 1, count, file_);
    // fread answers 0 both at the end and on failure, and ferror tells them apart. A failure after
    // some bytes comes back as a short read.
    if (n == 0 && std::ferror(file_)) throw EReadError("Stream read error");
    return n;
}

void FileStream::Write(const void* buffer, std::size_t count) {
    // An empty write skips the call, so its buffer may be null.
    if (count && std::fwrite(buffer, 1, count, file_) != count) throw EWriteError("Stream write error");
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    // Asking for the current position moves nothing and leaves the file's buffer alone.
    if (!(origin == SeekOrigin::Current && offset == 0)) Seek64(file_, offset, Whence(origin));
    return Tell64(file_);
}

// Measured by going to the end and back, so the caller's position is kept.
std::int64_t FileStream::Size() {
    std::int64_t here = Tell64(file_);
    Seek64(file_, 0, SEEK_END);
    std::int64_t size = Tell64(file_);
    Seek64(file_, here, SEEK_SET);
    return size;
}

// A folder of that name answers false.
bool FileExists(const std::string& fileName) {
#ifdef _WIN32
    struct _stat64 st;
    return _stat64(fileName.c_str(), &st) == 0 && (st.st_mode & _S_IFREG);
#else
    struct stat st;
    return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

bool DirectoryExists(const std::string& path) {
#ifdef _WIN32
    // The runtime's stat refuses a folder named with a trailing separator, except a root.
    std::string p = path;
    while (p.size() > 3 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
    struct _stat64 st;
    return _stat64(p.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR);
#else
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

// A file that cannot be opened throws, so an empty result means there was nothing in it.
std::string ReadFileBytes(const std::string& fileName) {
    FileStream f(fileName, FileMode::Read);
    return f.ReadAll();
}

// Replaces the whole file; empty bytes leave it empty.
void WriteFileBytes(const std::string& fileName, std::string_view bytes) {
    FileStream f(fileName, FileMode::Create);
    f.Write(bytes.data(), bytes.size());
}

}  // namespace qv
