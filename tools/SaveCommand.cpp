// SaveCommand: dump only reads (no repair, nothing written); write goes through the atomic
// file replacement like the game's own saves.
#include "tools/SaveCommand.h"

#include "data/store/GameSaveFormat.h"
#include "platform/storage/FileIO.h"
#include "tools/SaveJson.h"

namespace {

int Dump(const std::string& path, std::ostream& out, std::ostream& err)
{
    Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(path);
    if (!bytes) {
        err << "save dump: " << bytes.error() << "\n";
        return 1;
    }
    std::vector<std::string> warnings;
    Result<GameSave> save = GameSaveFormat::Read(*bytes, &warnings);
    if (!save) {
        err << "save dump: " << path << ": " << save.error() << "\n";
        return 1;
    }
    for (const std::string& w : warnings)
        err << "save dump: warning: " << w << "\n";
    // Replace rather than throw on strings that are not UTF-8: the record is still worth seeing.
    out << SaveJson::ToJson(*save).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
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
    Result<GameSave> save = SaveJson::FromJson(json);
    if (!save) {
        err << "save write: " << jsonPath << ": " << save.error() << "\n";
        return 1;
    }
    std::vector<uint8_t> bytes = GameSaveFormat::Write(*save);
    Result<void> written = FileIO::WriteAtomically(outPath, bytes.data(), bytes.size());
    if (!written) {
        err << "save write: " << written.error() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int SaveCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() == 2 && args[0] == "dump")
        return Dump(args[1], out, err);
    if (args.size() == 3 && args[0] == "write")
        return Write(args[1], args[2], err);
    err << "usage: cubehoard-tool save dump FILE | save write JSONFILE OUTFILE\n";
    return 2;
}
