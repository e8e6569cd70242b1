// The one bounded, non-blocking read of a file: what is not a regular file is refused at once,
// and a file past its bound is refused, not cut.
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include "tests/support/temp_dir.h"

namespace sk {
namespace {

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(ReadRegularFile, ReadsAWholeFileUpToItsBound) {
    testing::TempDir dir;
    WriteText(dir / "exact", std::string(10, 'x'));
    WriteText(dir / "empty", "");
    WriteText(dir / "big", std::string(100, 'x'));
    EXPECT_EQ(ReadRegularFile(dir / "exact", 10), std::string(10, 'x'));
    EXPECT_EQ(ReadRegularFile(dir / "empty", 10), std::string());
    // Larger than 4 KB and past the size first seen, the buffer grows as it is read.
    WriteText(dir / "large", std::string(100000, 'y'));
    EXPECT_EQ(ReadRegularFile(dir / "large", 200000), std::string(100000, 'y'));

    FileReadError error;
    EXPECT_FALSE(ReadRegularFile(dir / "big", 99, &error));
    EXPECT_EQ(error.problem, FileReadProblem::TooLarge);
    EXPECT_NE(error.message.find("big is larger than the 99 bytes"), std::string::npos) << error.message;
    EXPECT_FALSE(ReadRegularFile(dir / "none", 10, &error));
    EXPECT_EQ(error.problem, FileReadProblem::Missing);
    EXPECT_NE(error.message.find("none"), std::string::npos) << error.message;
}

// A FIFO with no writer would make a blocking open wait for ever; a device or a socket would
// be read without end. Each is refused at once, naming what it is.
TEST(ReadRegularFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    testing::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (dir / "sock").string();
    ASSERT_LT(sockPath.size(), sizeof(addr.sun_path));
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    std::filesystem::create_symlink(dir / "fifo", dir / "link-to-fifo");

    struct Case {
        std::filesystem::path file;
        const char* kind;
    };
    const Case cases[] = {{dir / "fifo", "a FIFO"},         {dir / "link-to-fifo", "a FIFO"},
                          {dir / "folder", "a folder"},     {"/dev/zero", "a device"},
                          {dir / "sock", ""}};
    for (const Case& c : cases) {
        auto reading = std::async(std::launch::async, [&] {
            FileReadError error;
            const bool read = ReadRegularFile(c.file, 1 << 20, &error).has_value();
            return std::make_pair(read, error);
        });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let the stuck reader go (a writer's end gives it end of file) before failing.
            const int writer = ::open(c.file.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            reading.wait();
            ADD_FAILURE() << c.file << ": the read waited";
            continue;
        }
        const auto [read, error] = reading.get();
        EXPECT_FALSE(read) << c.file;
        // A socket cannot even be opened; everything else is opened and then refused.
        if (*c.kind) {
            EXPECT_EQ(error.problem, FileReadProblem::NotRegular) << c.file;
            EXPECT_NE(error.message.find(c.kind), std::string::npos) << error.message;
        }
        EXPECT_NE(error.message.find(c.file.string()), std::string::npos) << error.message;
    }
    ::close(sock);
}

}  // namespace
}  // namespace sk
