// A temporary folder removed with its contents when the object dies.
#pragma once
#include <string>

namespace support {
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The data folder this test process started with (a fresh temporary one).
const std::string& ProcessDataFolder();
}  // namespace support
