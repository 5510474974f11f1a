// FileIO: POSIX file access with fsync-and-rename replacement.
#include "platform/storage/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Reads whole files and replaces them through a temporary file, so a reader opening the path finds
// either the old content or the new. Failures come back as an Error with the errno text, which
// must be built before another call can change errno. Successful writes, deletes and moves end in
// Changed, which calls the one installed listener with a path.
Error Errno(const std::string& what, const std::string& path) { return Error{what + " " + path + ": " + std::strerror(errno)}; }

std::function<void(const std::string&)>& Listener()
{
    static std::function<void(const std::string&)> listener;
    return listener;
}

void Changed(const std::string& path)
{
    if (Listener())
        Listener()(path);
}

// "save.json" gives ".", "/save.json" gives "/" and "/data/save.json" gives "/data".
std::string ParentOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

namespace FileIO {
bool Exists(const std::string& path)
{
    struct stat st {};
    // Only a regular file counts; a folder of that name gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::vector<uint8_t>> ReadBytes(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Errno("cannot open", path);
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The error is built before close, which may overwrite errno.
            Error e = Errno("cannot read", path);
            ::close(fd);
            return e;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

Result<std::string> ReadText(const std::string& path)
{
    Result<std::vector<uint8_t>> bytes = ReadBytes(path);
    if (!bytes)
        return bytes.TakeError();
    return std::string(bytes->begin(), bytes->end());
}

Result<void> WriteAtomically(const std::string& path, const void* data, size_t size)
{
    // The temporary file sits beside the target because rename cannot cross file systems.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return Errno("cannot create", temp);
    const auto* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    while (left > 0) {
        // A write may take fewer bytes than asked, so p and left move on by n and the loop sends
        // the rest.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Error e = Errno("cannot write", temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return e;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (::fsync(fd) != 0) {
        Error e = Errno("cannot flush", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return e;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Error e = Errno("cannot replace", path);
        ::unlink(temp.c_str());
        return e;
    }
    // The rename itself is durable only once the folder's entry is on disk.
    int dir = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened or flushed is not
    // reported as an error.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    Changed(path);
    return Ok();
}

Result<void> WriteAtomically(const std::string& path, const std::string& text)
{
    return WriteAtomically(path, text.data(), text.size());
}

Result<void> Delete(const std::string& path)
{
    // A file that is already gone counts as deleted, and the listener is still told.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return Errno("cannot delete", path);
    Changed(path);
    return Ok();
}

Result<std::string> MoveAside(const std::string& path, const std::string& suffix)
{
    std::string target = path + "." + suffix;
    // Files set aside earlier are kept: for save.json and suffix "bad" the names tried are
    // save.json.bad, save.json.bad.1, then save.json.bad.2.
    for (int n = 1; std::filesystem::exists(target); ++n)
        target = path + "." + suffix + "." + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0)
        return Errno("cannot move aside", path);
    Changed(target);
    return target;
}

void SetChangeListener(std::function<void(const std::string&)> listener) { Listener() = std::move(listener); }
}  // namespace FileIO
