// Fuzzes the save file reader: the NRBF reader with and without the game's schema, and the
// mapping to GameSave. Whatever it accepts must survive a write and read back unchanged.
#include "data/store/GameSaveFormat.h"
#include "platform/storage/nrbf/NrbfReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)nrbf::NrbfReader::Read(data, size);
    std::vector<std::string> warnings;
    Result<GameSave> save = GameSaveFormat::Read(data, size, &warnings);
    if (!save)
        return 0;
    Result<GameSave> back = GameSaveFormat::Read(GameSaveFormat::Write(*save));
    if (!back || !(*back == *save))
        std::abort();
    return 0;
}
