/*
 * Sends lines to one or both of two files through a helper that adds the line end. Open closes any
 * earlier pair, then leaves an HTML table row open in both files, so the caller's lines must
 * supply the cells and the closing tags.
 */
#include "companion/thumb_writer.h"

namespace qv::companion {

void ThumbWriter::Open(const std::string& fileName1, const std::string& fileName2) {
    Close();
    first_ = std::make_unique<qv::FileStream>(fileName1, qv::FileMode::Create);
    second_ = std::make_unique<qv::FileStream>(fileName2, qv::FileMode::Create);
    WriteBoth("<HTML>");
    WriteBoth("<body bgcolor=\"#c0c0c0\"  >");
    WriteBoth("<TABLE border=\"1\" >");
    WriteBoth("<tr>");
}

// Lines written while no pair is open go nowhere.
void ThumbWriter::WriteLine(qv::Stream* stream, const std::string& line) {
    if (!stream) return;
    stream->WriteString(line);
    stream->WriteString("\r\n");
}

void ThumbWriter::WriteBoth(const std::string& line) {
    WriteLine(first_.get(), line);
    WriteLine(second_.get(), line);
}
void ThumbWriter::WriteFirst(const std::string& line) { WriteLine(first_.get(), line); }
void ThumbWriter::WriteSecond(const std::string& line) { WriteLine(second_.get(), line); }

void ThumbWriter::Close() {
    // Writes no closing tags; with no pair open this does nothing.
    first_.reset();
    second_.reset();
}

}  // namespace qv::companion
