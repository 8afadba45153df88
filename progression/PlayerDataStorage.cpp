#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "progression/PlayerDataFile.h"

namespace Profile {
namespace {

// A player record is a few kilobytes (a quarter megabyte with thousands of cars); a
// larger file is not ours, and the reader's memory grows with what it is given.
constexpr off_t kMaxFileSize = 1024 * 1024;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string Failure(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + ErrnoText(error);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; some file systems cannot sync a folder and say so
// with EINVAL, which leaves nothing to do.
int SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
    ::close(fd);
    return error;
}

}  // namespace

LoadResult LoadFromFile(const std::filesystem::path& path) {
    LoadResult result;
    // Non-blocking so that a pipe in the file's place is refused below instead of
    // waiting for a writer; reads of a regular file are unaffected.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        result.status = LoadResult::Status::Failed;
        result.error = Failure("cannot open", path, errno);
        return result;
    }
    result.status = LoadResult::Status::Failed;
    struct stat info {};
    std::vector<uint8_t> bytes;
    if (::fstat(fd, &info) != 0) {
        result.error = Failure("cannot inspect", path, errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.error = path.string() + " is not a regular file";
    } else if (info.st_size > kMaxFileSize) {
        result.error = path.string() + " is " + std::to_string(info.st_size) + " bytes, too large for a player record";
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.error = Failure("cannot read", path, errno);
                break;
            }
            if (n == 0) break;  // shrank since fstat; decode what is there
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    }
    ::close(fd);
    if (!result.error.empty()) return result;
    try {
        result.data = Decode(bytes);
        result.status = LoadResult::Status::Loaded;
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

// The record goes to a temporary file in the same folder and is renamed over the old one:
// a kill or power loss in the middle of a save must never leave a torn save file.
SaveResult SaveToFile(const std::filesystem::path& path, const PlayerData& data) {
    std::vector<uint8_t> bytes;
    try {
        bytes = Encode(data);
    } catch (const std::exception& e) {
        return {false, std::string("cannot encode the player record: ") + e.what()};
    }
    std::string temp = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return {false, Failure("cannot create a temporary file beside", path, errno)};
    const auto abandon = [&](const std::string& message) {
        ::unlink(temp.c_str());
        return SaveResult{false, message};
    };

    if (!WriteAll(fd, bytes)) {
        const int error = errno ? errno : EIO;
        ::close(fd);
        return abandon(Failure("cannot write", temp, error));
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return abandon(Failure("cannot flush", temp, error));
    }
    if (::close(fd) != 0) return abandon(Failure("cannot close", temp, errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(Failure("cannot rename " + temp + " to", path, errno));

    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (const int error = SyncFolder(folder); error != 0) {
        return {false, Failure("saved but cannot flush the folder", folder, error)};
    }
    return {};
}

}  // namespace Profile
