// Packing content/ into the bundle files; the archive layout is platform/content/README.md's.
#include "tools/BundleCommand.h"

#include "data/store/StartUpBundles.h"
#include "platform/content/BundleFormat.h"
#include "platform/storage/FileIO.h"
#include "progression/LevelId.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {
using Entry = BundleFormat::Entry;

// Copies just the characters, with no terminating zero, so an entry is exactly as long as its
// text.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The .json files of a folder, sorted by name, so the same content gives the same bytes.
std::vector<fs::path> JsonFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder counts as empty, not as an error, so content without a scenes or levels
    // folder still packs.
    if (!fs::is_directory(folder, ec))
        return files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(e.path());
    // The order of directory_iterator is unspecified. Without the sort, the same content could
    // give different bytes on another machine and defeat the unchanged-file check in Pack.
    std::sort(files.begin(), files.end());
    return files;
}

// Makes one entry per item, named by its itemId and holding that item's JSON alone, so a single
// item can be looked up without the whole catalogue.
Result<std::vector<Entry>> SuitEntries(const fs::path& content)
{
    const fs::path file = content / "catalogue" / "items.json";
    Result<std::string> text = FileIO::ReadText(file.string());
    if (!text)
        return Error{file.string() + ": " + text.error()};
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
    // next check turns into an Error. That check tests for an object before it looks up "items".
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("items") || !doc["items"].is_array())
        return Error{file.string() + ": expected an object with an \"items\" array"};
    std::vector<Entry> entries;
    for (size_t i = 0; i < doc["items"].size(); ++i) {
        const nlohmann::json& item = doc["items"][i];
        if (!item.is_object() || !item.contains("itemId") || !item["itemId"].is_string())
            return Error{file.string() + ": items[" + std::to_string(i) + "] has no string \"itemId\""};
        entries.push_back({item["itemId"].get<std::string>(), BundleFormat::EntryKind::Asset, "item", Bytes(item.dump())});
    }
    return entries;
}

// Makes one entry per .json file, in name order, and gives up on the first file it can't read. The
// prefix applies to assets only: items.json under "catalogue/" becomes "catalogue/items.json",
// while a scene is named by its stem, without prefix or extension.
Result<std::vector<Entry>> FolderEntries(const fs::path& folder, const std::string& prefix, BundleFormat::EntryKind kind,
                                         const std::string& type)
{
    std::vector<Entry> entries;
    for (const fs::path& file : JsonFiles(folder)) {
        Result<std::string> text = FileIO::ReadText(file.string());
        if (!text)
            return Error{file.string() + ": " + text.error()};
        const std::string name =
            kind == BundleFormat::EntryKind::Scene ? file.stem().string() : prefix + file.filename().string();
        entries.push_back({name, kind, type, Bytes(*text)});
    }
    return entries;
}
}  // namespace

// Gathers every bundle's entries first and writes afterwards, so a mistake in the content is
// reported before the output folder is touched. A failure while writing leaves the bundles already
// written in place.
Result<std::vector<BundleCommand::Packed>> BundleCommand::Pack(const std::string& contentDir, const std::string& outDir)
{
    const fs::path content(contentDir);
    std::error_code ec;
    if (!fs::is_directory(content, ec))
        return Error{contentDir + ": not a content folder"};

    // The map is ordered by name, which fixes the order of the bundles in the index and in the
    // returned list.
    std::map<std::string, std::vector<Entry>> bundles;
    Result<std::vector<Entry>> suits = SuitEntries(content);
    if (!suits)
        return suits.TakeError();
    bundles[StartUpBundles::suitsName] = std::move(*suits);
    // This takes in every catalogue file, items.json included, so the items are packed twice: one
    // by one in the suits bundle and as a whole file here.
    Result<std::vector<Entry>> essentials =
        FolderEntries(content / "catalogue", "catalogue/", BundleFormat::EntryKind::Asset, "json");
    if (!essentials)
        return essentials.TakeError();
    bundles[StartUpBundles::essentialsName] = std::move(*essentials);
    // Shared scenes authored as data; the start, menu and loading scenes are built in code.
    Result<std::vector<Entry>> shared = FolderEntries(content / "scenes", "", BundleFormat::EntryKind::Scene, "scene");
    if (!shared)
        return shared.TakeError();
    bundles[StartUpBundles::essentialScenesName] = std::move(*shared);
    // Indexing creates an empty list for each level bundle, so one that receives no levels is
    // still written and listed in the index.
    for (int n = 1; n <= StartUpBundles::levelBundlesAmount; ++n)
        bundles[StartUpBundles::LevelsName(n)];
    Result<std::vector<Entry>> levelFiles = FolderEntries(content / "levels", "", BundleFormat::EntryKind::Scene, "level");
    if (!levelFiles)
        return levelFiles.TakeError();
    for (Entry& e : *levelFiles) {
        // The id is read before the entry is moved away. It also picks the bundle, and levels keep
        // their file name order inside it.
        const int levelId = LevelId::FromSceneName(e.name);
        if (levelId == 0)
            continue;  // drafts and notes beside the levels stay out of the game
        bundles[StartUpBundles::LevelsName(StartUpBundles::LevelBundleOfLevel(levelId))].push_back(std::move(e));
    }

    const fs::path folder = fs::path(outDir) / StartUpBundles::RelativePath("");
    fs::create_directories(folder, ec);
    if (ec)
        return Error{folder.string() + ": " + ec.message()};

    std::vector<Packed> packed;
    nlohmann::json index = {{"platform", StartUpBundles::platformFolder}, {"bundles", nlohmann::json::array()}};
    // Encodes one bundle, writes it if needed, and records it in both index and packed. An
    // unchanged file is recorded too, so the index is complete on every run.
    auto writeBundle = [&](const std::string& name, const std::vector<Entry>& entries) -> Result<void> {
        Result<std::vector<uint8_t>> bytes = BundleFormat::Write(entries);
        if (!bytes)
            return Error{name + ": " + bytes.error()};
        const std::string path = (folder / name).string();
        Packed p{name, path, entries.size(), bytes->size(), true};
        // A file that is missing or can't be read gives no old bytes to compare, so it goes on to
        // the write.
        if (Result<std::vector<uint8_t>> old = FileIO::ReadBytes(path); old && *old == *bytes)
            p.written = false;
        else if (Result<void> w = FileIO::WriteAtomically(path, bytes->data(), bytes->size()); !w)
            return Error{path + ": " + w.error()};
        // Size and checksum are taken from the encoded bundle, the same bytes that are on disk.
        index["bundles"].push_back({{"name", name},
                                    {"entries", entries.size()},
                                    {"bytes", bytes->size()},
                                    {"crc32", BundleFormat::Crc32(bytes->data(), bytes->size())}});
        packed.push_back(p);
        return Ok();
    };
    for (const auto& [name, entries] : bundles)
        if (Result<void> r = writeBundle(name, entries); !r)
            return r.TakeError();
    // Must come after the loop, since the index is turned into text here and a bundle added later
    // would be absent from it. For the same reason the manifest doesn't list itself, although it
    // does end up last in the returned list.
    const std::vector<Entry> manifest = {
        {StartUpBundles::manifestAssetName, BundleFormat::EntryKind::Asset, "json", Bytes(index.dump(2))}};
    if (Result<void> r = writeBundle(StartUpBundles::ManifestName(), manifest); !r)
        return r.TakeError();
    return packed;
}

int BundleCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string outDir;
    std::string contentDir = "content";
    // An empty outDir after any argument ends the loop and leads to the usage text, so OUTDIR has
    // to come before --content. With "a b", the second folder clears the first; a --content with
    // no value after it is treated as an unknown option.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content" && i + 1 < args.size())
            contentDir = args[++i];
        else if (outDir.empty() && !args[i].empty() && args[i][0] != '-')
            outDir = args[i];
        else
            outDir.clear();  // a second folder or an unknown option: show the usage
        if (outDir.empty())
            break;
    }
    if (outDir.empty()) {
        err << "usage: cubehoard-tool bundle OUTDIR [--content DIR]\n";
        return 2;
    }
    // Exit codes tell the caller what went wrong: 2 for bad arguments, 1 when packing failed, 0 on
    // success.
    Result<std::vector<Packed>> packed = Pack(contentDir, outDir);
    if (!packed) {
        err << "bundle: " << packed.error() << "\n";
        return 1;
    }
    for (const Packed& p : *packed)
        out << p.name << ": " << p.entries << " entries, " << p.bytes << " bytes" << (p.written ? "" : " (unchanged)") << "\n";
    return 0;
}
