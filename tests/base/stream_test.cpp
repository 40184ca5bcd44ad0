/*
 * Exercises the in-memory stream and the file stream with its helper functions. Both keep a
 * position that reads and writes start from.
 */
#include "base/stream.h"
#include "base/errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

TEST(MemoryStream, WritesOverAndBeyondTheEndAndSeeks) {
    qv::MemoryStream s;
    s.WriteString("hello");
    // Writing at 3 replaces the last two letters and then extends the data: 3 + 7 = 10 bytes.
    s.SetPosition(3);
    s.WriteString("LOWORLD");
    EXPECT_EQ(s.Data(), "helLOWORLD");
    EXPECT_EQ(s.Size(), 10);
    s.Seek(-5, qv::SeekOrigin::End);
    char buf[16] = {};
    EXPECT_EQ(s.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "WORLD");
    EXPECT_EQ(s.Read(buf, sizeof buf), 0u);
    // Seeking before the start stops at 0.
    s.Seek(-100, qv::SeekOrigin::Current);
    EXPECT_EQ(s.Position(), 0);
}

TEST(FileStream, RoundTripsBytesAndReportsMissingFiles) {
    // Unique per process: the native trees run this binary at the same time.
    std::string name = testing::TempDir() + "qv_stream_test_" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".bin";
    // The explicit length keeps the bytes after the embedded zero. The 0x1A and line-end bytes
    // would expose a text-mode file on Windows.
    std::string bytes("a\0b\x1a\xff\r\n", 7);
    qv::WriteFileBytes(name, bytes);
    EXPECT_TRUE(qv::FileExists(name));
    EXPECT_EQ(qv::ReadFileBytes(name), bytes);
    {
        // The block ends the stream's life before the file is removed.
        qv::FileStream f(name, qv::FileMode::Read);
        EXPECT_EQ(f.Size(), 7);
        f.SetPosition(4);
        EXPECT_EQ(f.ReadAll(), bytes.substr(4));
    }
    std::remove(name.c_str());
    EXPECT_FALSE(qv::FileExists(name));
    EXPECT_THROW(qv::ReadFileBytes(name), qv::EFOpenError);
    EXPECT_EQ(qv::FileStream::TryOpen(name, qv::FileMode::Read), nullptr);
    EXPECT_FALSE(qv::FileExists(testing::TempDir()));  // a folder is not a file
    EXPECT_TRUE(qv::DirectoryExists(testing::TempDir()));
}

}  // namespace
