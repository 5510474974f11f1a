// Writing a solution back into its level file. The file is read as ordered JSON, so only the
// "solution" entry changes; the layout keeps one tile or action per line as the files are written.
#include "levels/LevelWriter.h"

#include "levels/LevelParser.h"
#include "platform/storage/FileIO.h"

#include <nlohmann/json.hpp>

using OrderedJson = nlohmann::ordered_json;

namespace {

constexpr size_t lineWidth = 110;

// Compact JSON with a space after ':' and ',' (reads like the hand-written files).
std::string Inline(const OrderedJson& j)
{
    if (j.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            s += (first ? "" : ", ") + OrderedJson(it.key()).dump() + ": " + Inline(it.value());
            first = false;
        }
        return s + "}";
    }
    if (j.is_array()) {
        std::string s = "[";
        bool first = true;
        for (const auto& e : j) {
            s += (first ? "" : ", ") + Inline(e);
            first = false;
        }
        return s + "]";
    }
    return j.dump();
}

void Lay(const OrderedJson& j, size_t indent, size_t used, std::string& out)
{
    const std::string flat = Inline(j);
    if ((!j.is_structured() || indent + used + flat.size() <= lineWidth) || j.empty()) {
        out += flat;
        return;
    }
    const std::string pad(indent + 2, ' ');
    out += j.is_object() ? "{\n" : "[\n";
    bool first = true;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            out += (first ? "" : ",\n") + pad;
            const std::string key = OrderedJson(it.key()).dump() + ": ";
            out += key;
            Lay(it.value(), indent + 2, key.size(), out);
            first = false;
        }
    } else {
        for (const auto& e : j) {
            out += (first ? "" : ",\n") + pad;
            Lay(e, indent + 2, 0, out);
            first = false;
        }
    }
    out += "\n" + std::string(indent, ' ') + (j.is_object() ? "}" : "]");
}

} // namespace

std::string LevelWriter::Layout(const std::string& json)
{
    std::string out;
    Lay(OrderedJson::parse(json), 0, 0, out);
    return out + "\n";
}

Result<void> LevelWriter::StoreSolution(const std::string& path, const LevelSolution& solution)
{
    auto text = FileIO::ReadText(path);
    if (!text)
        return text.TakeError();
    OrderedJson root;
    try {
        root = OrderedJson::parse(*text);
    } catch (const std::exception& e) {
        return Error{std::string("not valid JSON: ") + e.what()};
    }
    if (!root.is_object())
        return Error{"not a level file"};
    OrderedJson actions = OrderedJson::array();
    for (const auto& a : solution.actions)
        actions.push_back(LevelParser::ActionText(a));
    OrderedJson entry = OrderedJson::object();
    entry["twists"] = solution.twists;
    entry["optimal"] = solution.optimal;
    entry["actions"] = actions;
    root["solution"] = entry;
    std::string out;
    Lay(root, 0, 0, out);
    out += "\n";
    return FileIO::WriteAtomically(path, out);
}
