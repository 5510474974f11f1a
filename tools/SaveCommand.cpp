// SaveCommand: dump only reads (no repair, nothing written); write goes through the atomic
// file replacement like the game's own saves.
#include "tools/SaveCommand.h"

#include "data/store/GameSaveFormat.h"
#include "platform/storage/FileIO.h"
#include "tools/SaveJson.h"

namespace {

// A crafted file can declare a string list of two billion nulls in a few bytes; the dump shows
// a list as it is only up to this many.
constexpr uint64_t maxShownNulls = 1u << 20;

uint64_t NullCount(const std::vector<GameSaveFormat::NullRun>& runs)
{
    uint64_t n = 0;
    for (const GameSaveFormat::NullRun& r : runs)
        n += r.count;
    return n;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err)
{
    Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(path);
    if (!bytes) {
        err << "save dump: " << bytes.error() << "\n";
        return 1;
    }
    std::vector<std::string> warnings;
    GameSaveFormat::StringListNulls nulls;
    Result<GameSave> save = GameSaveFormat::Read(*bytes, &warnings, &nulls);
    if (!save) {
        err << "save dump: " << path << ": " << save.error() << "\n";
        return 1;
    }
    for (const auto& [name, runs] : {std::pair{"ObjsCom", &nulls.ObjsCom}, std::pair{"iul", &nulls.iul}})
        if (const uint64_t n = NullCount(*runs); n > maxShownNulls) {
            err << "save dump: " << path << ": list " << name << " holds " << n << " null entries, more than the "
                << maxShownNulls << " a dump shows\n";
            return 1;
        }
    for (const std::string& w : warnings)
        err << "save dump: warning: " << w << "\n";
    // Replace rather than throw on strings that are not UTF-8: the record is still worth seeing.
    out << SaveJson::ToJson(*save, nulls).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}

int Write(const std::string& jsonPath, const std::string& outPath, std::ostream& err)
{
    Result<std::string> text = FileIO::ReadText(jsonPath);
    if (!text) {
        err << "save write: " << text.error() << "\n";
        return 1;
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        err << "save write: " << jsonPath << ": not valid JSON\n";
        return 1;
    }
    GameSaveFormat::StringListNulls nulls;
    Result<GameSave> save = SaveJson::FromJson(json, &nulls);
    if (!save) {
        err << "save write: " << jsonPath << ": " << save.error() << "\n";
        return 1;
    }
    std::vector<uint8_t> bytes = GameSaveFormat::Write(*save, nulls);
    Result<void> written = FileIO::WriteAtomically(outPath, bytes.data(), bytes.size());
    if (!written) {
        err << "save write: " << written.error() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int SaveCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() == 2 && args[0] == "dump")
        return Dump(args[1], out, err);
    if (args.size() == 3 && args[0] == "write")
        return Write(args[1], args[2], err);
    err << "usage: cubehoard-tool save dump FILE | save write JSONFILE OUTFILE\n";
    return 2;
}
