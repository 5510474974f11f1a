// FreshDataFolder: an empty data folder of the test's own for as long as the object lives. The
// save file, the preferences and everything else the game stores go there; when the object dies
// the process's data folder (a temporary one, see TestMain.cpp) and its preferences come back,
// so the next test never finds the path pointing at a folder that has been deleted.
#pragma once
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "tests/support/TempDir.h"

#include <string>

namespace support {
class FreshDataFolder {
public:
    FreshDataFolder()
    {
        DataFolder::SetPath(dir.path());
        Prefs::Reload();
    }
    ~FreshDataFolder()
    {
        DataFolder::SetPath(ProcessDataFolder() + "/data");
        Prefs::Reload();
    }
    FreshDataFolder(const FreshDataFolder&) = delete;
    FreshDataFolder& operator=(const FreshDataFolder&) = delete;

    const std::string& path() const { return dir.path(); }
    std::string File(const std::string& name) const { return dir.File(name); }

private:
    TempDir dir;
};
}  // namespace support
