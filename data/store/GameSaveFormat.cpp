// GameSaveFormat: the writer lays the graph out breadth first as BinaryFormatter does (root
// first, each referenced object later at top level, value types inline); the reader walks a
// graph of known, fixed depth, so no input can make it recurse or loop.
#include "data/store/GameSaveFormat.h"

#include "platform/storage/nrbf/NrbfWriter.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <map>

using nrbf::BinaryType;
using nrbf::MemberType;
using nrbf::PrimitiveType;

namespace {

// The game types refer to their library by this id, which has to match the library record written
// right after the header.
constexpr int32_t gameLibraryId = 2;

// Which further fields of a MemberType count depends on its binaryType: `primitive` for primitives
// and primitive arrays, `className` for system classes, and `className` with `libraryId` for the
// game's classes.
MemberType Primitive(PrimitiveType p)
{
    MemberType t;
    t.binaryType = BinaryType::Primitive;
    t.primitive = p;
    return t;
}
MemberType Of(BinaryType b)
{
    MemberType t;
    t.binaryType = b;
    return t;
}
// Lists are declared this way even when their elements are game types, since the list class itself
// belongs to the system and its record names no library.
MemberType SystemClass(const std::string& name)
{
    MemberType t;
    t.binaryType = BinaryType::SystemClass;
    t.className = name;
    return t;
}
MemberType GameClass(const std::string& name)
{
    MemberType t;
    t.binaryType = BinaryType::Class;
    t.className = name;
    t.libraryId = gameLibraryId;
    return t;
}

// The element's library is spelled out inside the list's type name. Lists of Level and
// ObjectiveStruct therefore name the game library, and lists of strings and booleans the core one.
std::string GameListName(const std::string& element)
{
    return GameSaveFormat::ListTypeName(element, GameSaveFormat::libraryName);
}
std::string CoreListName(const std::string& element)
{
    return GameSaveFormat::ListTypeName(element, GameSaveFormat::coreLibrary);
}

// The order is a contract with three other places: Layout::Write emits the values in this order,
// GameSaveMember indexes into it, and the entries from index 9 on are taken to be the seven
// booleans. A new member needs a change in each of them and a type in KnownMemberType.
const std::vector<std::string> gameSaveMembers = {"hrl",
                                                  "exp",
                                                  "acs",
                                                  "ass",
                                                  "le",
                                                  "Objs",
                                                  "ObjsCom",
                                                  "iul",
                                                  "playerId",
                                                  "completedObjectivesSynced",
                                                  "collectionExpSynced",
                                                  "shipSkinSynced",
                                                  "charSkinSynced",
                                                  "highestLevelSynced",
                                                  "objectivesSynced",
                                                  "unlocksSynced"};
const std::vector<std::string> levelMembers = {"levelId", "score", "syncedStat", "syncedData", "levelData"};
const std::vector<std::string> levelDataMembers = {"objectives"};
const std::vector<std::string> objectiveMembers = {"key", "currentValue"};
// `_version` is written as 0 and its value is not used when reading, but it must be named because
// the list record in the file has it.
const std::vector<std::string> listMembers = {"_items", "_size", "_version"};

// The declared type of every member we know, by class and member name.
std::optional<MemberType> KnownMemberType(const std::string& className, const std::string& member)
{
    // Both directions use this table: the writer declares its members with these types, and the
    // reader's schema answers from it. nullopt stands for a class or member the game does not
    // know.
    const MemberType int32 = Primitive(PrimitiveType::Int32);
    const MemberType boolean = Primitive(PrimitiveType::Boolean);
    if (className == "GameSave") {
        if (member == "hrl" || member == "exp")
            return int32;
        if (member == "acs" || member == "ass" || member == "playerId")
            return Of(BinaryType::String);
        if (member == "le")
            return SystemClass(GameListName("Level"));
        if (member == "Objs")
            return SystemClass(GameListName("ObjectiveStruct"));
        if (member == "ObjsCom" || member == "iul")
            return SystemClass(CoreListName("System.String"));
        // Indices 9 to 15 run from completedObjectivesSynced to unlocksSynced.
        for (size_t i = 9; i < gameSaveMembers.size(); ++i)
            if (member == gameSaveMembers[i])
                return boolean;
        return std::nullopt;
    }
    if (className == "Level") {
        if (member == "levelId" || member == "score")
            return int32;
        if (member == "syncedStat" || member == "syncedData")
            return boolean;
        if (member == "levelData")
            return GameClass("LevelData");
        return std::nullopt;
    }
    if (className == "LevelData")
        return member == "objectives" ? std::optional(SystemClass(CoreListName("System.Boolean"))) : std::nullopt;
    if (className == "ObjectiveStruct")
        return member == "key" || member == "currentValue" ? std::optional(int32) : std::nullopt;
    // A class that is none of the four above has to be a list, and its element type is cut out of
    // its name.
    const std::string element = GameSaveFormat::ListElementType(className);
    if (element.empty())
        return std::nullopt;
    if (member == "_size" || member == "_version")
        return int32;
    if (member != "_items")
        return std::nullopt;
    // The type of `_items` follows the element: strings and booleans have array kinds of their
    // own, and other elements give a class name such as "Level[]".
    if (element == "System.String")
        return Of(BinaryType::StringArray);
    if (element == "System.Boolean") {
        MemberType t = Of(BinaryType::PrimitiveArray);
        t.primitive = PrimitiveType::Boolean;
        return t;
    }
    return GameClass(element + "[]");
}

// The lookup is dereferenced unchecked, so a name added to one of the member lists above must have
// a type in KnownMemberType.
std::vector<MemberType> TypesOf(const std::string& className, const std::vector<std::string>& members)
{
    std::vector<MemberType> types;
    for (const std::string& m : members)
        types.push_back(*KnownMemberType(className, m));
    return types;
}

// Lays out one record. Objects that BinaryFormatter writes as references (lists and their
// arrays, Level instances) wait in a queue and follow at top level, in the order referenced.
class Layout {
public:
    // The nulls are held by reference and the queue holds bare pointers into the record, so both
    // must stay alive and unchanged until Write returns.
    explicit Layout(const GameSaveFormat::StringListNulls& nulls) : nulls(nulls) {}

    // The root goes out first, then the queue until it is empty. Writing one entry may add others:
    // a list of levels leads to its array, the array to a record per level, and each of those to
    // its list of objectives. Ids, metadata and queue are not reset, so one Layout serves one
    // Write.
    std::vector<uint8_t> Write(const GameSave& save)
    {
        w.Header(1);
        w.Library(gameLibraryId, GameSaveFormat::libraryName);
        // Id 1 is the root id announced in the header. The values that follow have no names of
        // their own, so they must come in the order of gameSaveMembers.
        ClassHeader("GameSave", 1, gameSaveMembers, gameLibraryId);
        w.Int32(save.hrl);
        w.Int32(save.exp);
        StringValue(save.acs);
        StringValue(save.ass);
        ListValue(save.le, Pending::LevelList);
        ListValue(save.Objs, Pending::ObjectiveList);
        ListValue(save.ObjsCom, Pending::StringList, &nulls.ObjsCom);
        ListValue(save.iul, Pending::StringList, &nulls.iul);
        StringValue(save.playerId);
        for (bool flag : {save.completedObjectivesSynced, save.collectionExpSynced, save.shipSkinSynced, save.charSkinSynced,
                          save.highestLevelSynced, save.objectivesSynced, save.unlocksSynced})
            w.Boolean(flag);
        while (!queue.empty()) {
            // Copied, because pop_front destroys the queued element and WritePending adds new ones
            // to the same queue.
            Pending p = queue.front();
            queue.pop_front();
            WritePending(p);
        }
        w.MessageEnd();
        return w.Take();
    }

private:
    // `kind` decides what `data` points at, and WritePending casts accordingly: the list and array
    // kinds point at the same vector of the record, LevelRecord at a single Level.
    struct Pending {
        enum Kind { LevelList, ObjectiveList, StringList, BoolList, LevelArray, ObjectiveArray, StringArray, LevelRecord };
        Kind kind;
        int32_t id;
        const void* data;
        const std::vector<GameSaveFormat::NullRun>* nulls = nullptr;  // string lists
    };

    const GameSaveFormat::StringListNulls& nulls;
    nrbf::NrbfWriter w;
    std::deque<Pending> queue;
    std::map<std::string, int32_t> metadata;  // class name -> id of its first record
    // 1 is the root and 2 the library. In a record with all its strings and lists present, acs and
    // ass take 3 and 4, the four lists 5 to 8, playerId 9, and the array of the first list 10.
    int32_t nextId = 3;
    // Value types get negative ids from the same counter, as BinaryFormatter gives them: its
    // reader refuses a value type whose id is the negation of another object's.
    int32_t ValueId() { return -(nextId++); }

    // The first object of a class carries the member names and types; later ones just point back
    // to the id of that first record. That id may be negative, as for ObjectiveStruct. A `library`
    // of 0 is passed for the system's list classes.
    void ClassHeader(const std::string& name, int32_t id, const std::vector<std::string>& members, int32_t library)
    {
        auto it = metadata.find(name);
        if (it != metadata.end()) {
            w.ClassWithId(id, it->second);
            return;
        }
        metadata.emplace(name, id);
        w.ClassWithTypes(id, name, members, TypesOf(name, members), library);
    }

    // A string is written in place and takes a fresh id, even when the same text occurred before.
    // A null takes no id.
    void StringValue(const std::optional<std::string>& s)
    {
        if (s)
            w.String(nextId++, *s);
        else
            w.Null();
    }

    // Writes a reference now and leaves the list itself for the queue; the id is fixed here so
    // that both agree. An empty list is still queued as a list, which keeps it distinct from a
    // null one in the file.
    template <typename T>
    void ListValue(const std::optional<T>& list, typename Pending::Kind kind,
                   const std::vector<GameSaveFormat::NullRun>* nullRuns = nullptr)
    {
        if (!list) {
            w.Null();
            return;
        }
        const int32_t id = nextId++;
        w.Reference(id);
        queue.push_back(Pending{kind, id, &*list, nullRuns});
    }

    void ListRecord(const std::string& name, int32_t id, int32_t size, typename Pending::Kind arrayKind, const void* data,
                    const std::vector<GameSaveFormat::NullRun>* nullRuns = nullptr)
    {
        // The values follow listMembers: the reference to the array, the size, and 0 for
        // `_version`. The array is queued under the id just referenced, with the same data
        // pointer.
        ClassHeader(name, id, listMembers, 0);
        const int32_t arrayId = nextId++;
        w.Reference(arrayId);
        w.Int32(size);
        w.Int32(0);
        queue.push_back(Pending{arrayKind, arrayId, data, nullRuns});
    }

    // A string list's length in the file: its entries and its null entries.
    static int32_t StringListLength(size_t entries, const std::vector<GameSaveFormat::NullRun>* runs)
    {
        // Added up in 64 bits, so that large null counts cannot overflow on the way, and capped at
        // the largest 32-bit length. Three strings with null runs of 2 and 1 give 6.
        int64_t n = static_cast<int64_t>(entries);
        if (runs != nullptr)
            for (const GameSaveFormat::NullRun& r : *runs)
                n += r.count;
        return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
    }

    void WritePending(const Pending& p)
    {
        switch (p.kind) {
        case Pending::LevelList: {
            const auto& v = *static_cast<const std::vector<Level>*>(p.data);
            ListRecord(GameListName("Level"), p.id, static_cast<int32_t>(v.size()), Pending::LevelArray, p.data);
            break;
        }
        case Pending::ObjectiveList: {
            const auto& v = *static_cast<const std::vector<ObjectiveStruct>*>(p.data);
            ListRecord(GameListName("ObjectiveStruct"), p.id, static_cast<int32_t>(v.size()), Pending::ObjectiveArray, p.data);
            break;
        }
        case Pending::StringList: {
            const auto& v = *static_cast<const std::vector<std::string>*>(p.data);
            // The size counts the nulls too, and the runs travel on to the array, which has to
            // write exactly that many elements.
            ListRecord(CoreListName("System.String"), p.id, StringListLength(v.size(), p.nulls), Pending::StringArray, p.data,
                       p.nulls);
            break;
        }
        case Pending::BoolList: {
            const auto& v = *static_cast<const std::vector<bool>*>(p.data);
            ClassHeader(CoreListName("System.Boolean"), p.id, listMembers, 0);
            const int32_t arrayId = nextId++;
            w.Reference(arrayId);
            w.Int32(static_cast<int32_t>(v.size()));
            w.Int32(0);
            // Booleans are written in place: nothing of theirs needs the queue.
            std::vector<uint64_t> bits(v.begin(), v.end());
            w.ArraySinglePrimitive(arrayId, PrimitiveType::Boolean, bits);
            break;
        }
        case Pending::LevelArray: {
            const auto& v = *static_cast<const std::vector<Level>*>(p.data);
            w.BinaryArray(p.id, static_cast<int32_t>(v.size()), GameClass("Level"));
            // The array itself holds one reference per level, and the records follow later. The
            // loop takes each level by reference, so the queued pointer leads into the record's
            // own vector and not to a copy.
            for (const Level& level : v) {
                const int32_t id = nextId++;
                w.Reference(id);
                queue.push_back(Pending{Pending::LevelRecord, id, &level});
            }
            break;
        }
        case Pending::ObjectiveArray: {
            const auto& v = *static_cast<const std::vector<ObjectiveStruct>*>(p.data);
            w.BinaryArray(p.id, static_cast<int32_t>(v.size()), GameClass("ObjectiveStruct"));
            for (const ObjectiveStruct& o : v) {
                // Structs stand inside the array itself, so each one's header and its two values
                // are written together and nothing is queued. The first carries the type
                // description, and the second already refers back to it.
                ClassHeader("ObjectiveStruct", ValueId(), objectiveMembers, gameLibraryId);
                w.Int32(o.key);
                w.Int32(o.currentValue);
            }
            break;
        }
        case Pending::StringArray: {
            const auto& v = *static_cast<const std::vector<std::string>*>(p.data);
            w.ArraySingleString(p.id, StringListLength(v.size(), p.nulls));
            static const std::vector<GameSaveFormat::NullRun> none;
            const std::vector<GameSaveFormat::NullRun>& runs = p.nulls != nullptr ? *p.nulls : none;
            // Puts the nulls back between the strings. With a, b, c and the runs {at 1, count 2}
            // and {at 4, count 1}, a is written first; at 1 two nulls follow and `at` becomes 3; b
            // makes it 4, where one more null is due; c comes last. The runs must be sorted by
            // `at`, since `run` moves forward only.
            size_t run = 0;
            uint64_t at = 0;  // index in the list as written, nulls counted
            auto nullsDue = [&](bool all) {
                for (; run < runs.size() && (all || runs[run].at <= at); ++run)
                    if (runs[run].count > 0) {
                        w.Nulls(runs[run].count);
                        at += runs[run].count;
                    }
            };
            for (const std::string& s : v) {
                nullsDue(false);
                w.String(nextId++, s);
                ++at;
            }
            // Runs placed at or beyond the end of the strings are still owed, because the declared
            // length has counted them.
            nullsDue(true);
            break;
        }
        case Pending::LevelRecord: {
            const auto& level = *static_cast<const Level*>(p.data);
            ClassHeader("Level", p.id, levelMembers, gameLibraryId);
            w.Int32(level.levelId);
            w.Int32(level.score);
            w.Boolean(level.syncedStat);
            w.Boolean(level.syncedData);
            // LevelData is a value type: it has no reference but stands in place as the last value
            // of the level, under a negative id. Its list of objectives is an object again and
            // goes through the queue.
            ClassHeader("LevelData", ValueId(), levelDataMembers, gameLibraryId);
            ListValue(level.levelData.objectives, Pending::BoolList);
            break;
        }
        }
    }
};

}  // namespace

std::string GameSaveFormat::ListTypeName(const std::string& elementType, const std::string& library)
{
    return "System.Collections.Generic.List`1[[" + elementType + ", " + library + "]]";
}

std::string GameSaveFormat::ListElementType(const std::string& typeName)
{
    // The size test keeps the closing "]]" from overlapping the prefix in a short name. What lies
    // between them is cut at the first comma, which drops the library: "[[System.String, " and a
    // library name give "System.String". An empty answer means that the name is not such a list.
    static const std::string prefix = "System.Collections.Generic.List`1[[";
    if (typeName.compare(0, prefix.size(), prefix) != 0 || typeName.size() < prefix.size() + 2 ||
        typeName.compare(typeName.size() - 2, 2, "]]") != 0)
        return "";
    std::string inner = typeName.substr(prefix.size(), typeName.size() - prefix.size() - 2);
    size_t comma = inner.find(',');
    if (comma != std::string::npos)
        inner.resize(comma);
    return inner;
}

std::vector<uint8_t> GameSaveFormat::Write(const GameSave& save, const StringListNulls& nulls)
{
    // Nulls noted by Read can be passed in here to put them back at their old positions, provided
    // that the string lists have not changed since.
    Layout layout(nulls);
    return layout.Write(save);
}

nrbf::MemberSchema GameSaveFormat::Schema()
{
    // Types are returned in the order the stream names its members, which need not be the order of
    // the lists above. A single unknown member makes the answer nullopt for the whole class.
    return [](const std::string& className, const std::vector<std::string>& members) -> std::optional<std::vector<MemberType>> {
        std::vector<MemberType> types;
        for (const std::string& m : members) {
            std::optional<MemberType> t = KnownMemberType(className, m);
            if (!t)
                return std::nullopt;
            types.push_back(std::move(*t));
        }
        return types;
    };
}

namespace {

// What a class of the stream is to the game, worked out once per class rather than per object.
enum class Role : uint8_t { Other, GameSave, Level, LevelData, Objective, List };

// Indices into the member lists above.
enum GameSaveMember { Hrl, Exp, Acs, Ass, Le, Objs, ObjsCom, Iul, PlayerId, FirstFlag };
enum LevelMember { LevelIdMember, ScoreMember, SyncedStatMember, SyncedDataMember, LevelDataMember };
enum ObjectiveMember { KeyMember, CurrentValueMember };
// The positions follow listMembers; `_version` has no entry because its value is not read.
enum ListMember { ItemsMember, SizeMember };

// Role::Other has no members, so a class of that role ends up with no slots and must not be asked
// for a member.
const std::vector<std::string>& MembersOf(Role role)
{
    static const std::vector<std::string> none;
    switch (role) {
    case Role::GameSave: return gameSaveMembers;
    case Role::Level: return levelMembers;
    case Role::LevelData: return levelDataMembers;
    case Role::Objective: return objectiveMembers;
    case Role::List: return listMembers;
    default: return none;
    }
}

struct ClassRole {
    Role role = Role::Other;
    std::string element;         // List: its element type ("Level", "System.String", ...)
    std::vector<int32_t> slots;  // per member of the role: its index among the object's values, or -1
};

// Compares the names once per class, so that reading an object's member is a plain index. A Level
// class that lists score before levelId gets slots starting 1, 0, and a member it lacks gets -1.
ClassRole RoleOfClass(const nrbf::ClassInfo& info)
{
    ClassRole r;
    if (info.name == "GameSave")
        r.role = Role::GameSave;
    else if (info.name == "Level")
        r.role = Role::Level;
    else if (info.name == "LevelData")
        r.role = Role::LevelData;
    else if (info.name == "ObjectiveStruct")
        r.role = Role::Objective;
    else if (r.element = GameSaveFormat::ListElementType(info.name); !r.element.empty())
        r.role = Role::List;
    // The first member of each name counts, as when looking members up by name.
    for (const std::string& wanted : MembersOf(r.role)) {
        int32_t slot = -1;
        for (size_t i = 0; i < info.memberNames.size(); ++i)
            if (info.memberNames[i] == wanted) {
                slot = static_cast<int32_t>(i);
                break;
            }
        r.slots.push_back(slot);
    }
    return r;
}

// Turns the graph of a save stream into a GameSave, checking every member's type on the way.
class Mapper {
public:
    Mapper(const nrbf::Graph& graph, std::vector<std::string>* warnings, GameSaveFormat::StringListNulls* nulls)
        : g(graph), warnings(warnings), nulls(nulls)
    {
        // `roles` runs parallel to the graph's classes, so an object's classIndex fits both. The
        // graph is held by reference and must outlive the Mapper.
        roles.reserve(graph.classes.size());
        for (const nrbf::ClassInfo& c : graph.classes)
            roles.push_back(RoleOfClass(c));
    }

    // Set once a mapping step has failed; it has a meaning only after MapRoot has answered false.
    std::string error;

    // Fills `out` step by step and stops at the first mismatch, so after false it is partly filled
    // and must be dropped, as Read does.
    bool MapRoot(GameSave& out)
    {
        const nrbf::Object& root = g.Root();
        if (root.kind != nrbf::Object::Kind::Class)
            return Fail("root object is not a class instance", root);
        if (RoleOf(root) != Role::GameSave)
            return Fail("root object is a " + g.ClassOf(root).name + ", not a GameSave", root);
        // A member missing from the file keeps .NET's default, as BinaryFormatter leaves it.
        out.hrl = 0;
        out.exp = 0;
        out.acs.reset();
        out.ass.reset();
        out.playerId.reset();
        // In the order of gameSaveMembers from index 9, because the loop below pairs flags[i] with
        // member FirstFlag + i.
        bool* flags[] = {&out.completedObjectivesSynced, &out.collectionExpSynced, &out.shipSkinSynced, &out.charSkinSynced,
                         &out.highestLevelSynced,        &out.objectivesSynced,    &out.unlocksSynced};
        // A new GameSave has these set to true, which for a flag missing from the file would claim
        // that the cloud copy is equal.
        for (bool* f : flags)
            *f = false;
        if (!Int(root, Hrl, out.hrl) || !Int(root, Exp, out.exp) || !Str(root, Acs, out.acs) || !Str(root, Ass, out.ass) ||
            !Str(root, PlayerId, out.playerId))
            return false;
        for (int i = 0; i < 7; ++i)
            if (!Bool(root, FirstFlag + i, *flags[i]))
                return false;
        // These three turn one list entry into one item. When a member inside a level is wrong,
        // its own message is already recorded and the general one from List has no effect.
        auto level = [this](const nrbf::Value& e, Level& item) {
            const nrbf::Object* o = Instance(e, Role::Level);
            return o != nullptr && Int(*o, LevelIdMember, item.levelId) && Int(*o, ScoreMember, item.score) &&
                   Bool(*o, SyncedStatMember, item.syncedStat) && Bool(*o, SyncedDataMember, item.syncedData) &&
                   LevelDataOf(*o, item.levelData);
        };
        auto objective = [this](const nrbf::Value& e, ObjectiveStruct& item) {
            const nrbf::Object* o = Instance(e, Role::Objective);
            return o != nullptr && Int(*o, KeyMember, item.key) && Int(*o, CurrentValueMember, item.currentValue);
        };
        auto string = [this](const nrbf::Value& e, std::string& item) {
            if (e.kind != nrbf::Value::Kind::Object || g.At(e).kind != nrbf::Object::Kind::String)
                return false;
            item = g.At(e).text;
            return true;
        };
        // The two string lists can hand their null entries to the caller through `nulls`. In the
        // other two lists nulls are dropped with a warning.
        return List(root, Le, "Level", "a Level", out.le, level) &&
               List(root, Objs, "ObjectiveStruct", "an ObjectiveStruct", out.Objs, objective) &&
               List(root, ObjsCom, "System.String", "a string", out.ObjsCom, string, NullEntries::Dropped,
                    nulls != nullptr ? &nulls->ObjsCom : nullptr) &&
               List(root, Iul, "System.String", "a string", out.iul, string, NullEntries::Dropped,
                    nulls != nullptr ? &nulls->iul : nullptr);
    }

private:
    const nrbf::Graph& g;
    std::vector<std::string>* warnings;
    GameSaveFormat::StringListNulls* nulls;
    std::vector<ClassRole> roles;  // by class index

    // Returns false so that a caller can report and leave in one statement. The first message
    // stays, as it is the most exact: a bad score is reported as that member and not as an entry
    // of `le` that is no Level.
    bool Fail(const std::string& what, const nrbf::Object& at)
    {
        if (error.empty())
            error = what + " at byte " + std::to_string(at.offset);
        return false;
    }
    void Warn(const std::string& what, const nrbf::Object& at)
    {
        if (warnings != nullptr)
            warnings->push_back(what + " at byte " + std::to_string(at.offset));
    }

    // Needs an object of kind Class, since classIndex is used unchecked; the callers test the kind
    // first.
    Role RoleOf(const nrbf::Object& o) const { return roles[static_cast<size_t>(o.classIndex)].role; }
    const std::string& Name(const nrbf::Object& o, int member) const { return MembersOf(RoleOf(o))[static_cast<size_t>(member)]; }
    std::string Where(const nrbf::Object& o, int member) const
    {
        return "member " + Name(o, member) + " of " + g.ClassOf(o).name;
    }
    // The value of one of the role's members, or nullptr when the class has no such member.
    const nrbf::Value* Member(const nrbf::Object& o, int member) const
    {
        // `member` is an index into the member list of the object's own role. A slot beyond the
        // values actually present counts as missing, too.
        const int32_t slot = roles[static_cast<size_t>(o.classIndex)].slots[static_cast<size_t>(member)];
        return slot >= 0 && static_cast<size_t>(slot) < o.values.size() ? &o.values[static_cast<size_t>(slot)] : nullptr;
    }

    bool Int(const nrbf::Object& o, int member, int& out)
    {
        const nrbf::Value* v = Member(o, member);
        // A class without this member is no error: `out` keeps what the caller put there, so the
        // default must be set beforehand. Bool works the same way.
        if (v == nullptr)
            return true;
        if (!v->IsInt32())
            return Fail(Where(o, member) + " is not a 32-bit integer", o);
        out = v->AsInt32();
        return true;
    }
    bool Bool(const nrbf::Object& o, int member, bool& out)
    {
        const nrbf::Value* v = Member(o, member);
        if (v == nullptr)
            return true;
        if (!v->IsBoolean())
            return Fail(Where(o, member) + " is not a boolean", o);
        out = v->AsBoolean();
        return true;
    }
    bool Str(const nrbf::Object& o, int member, std::optional<std::string>& out)
    {
        const nrbf::Value* v = Member(o, member);
        // Unlike in Int and Bool, a missing member clears `out`, just as a null one does.
        if (v == nullptr || v->IsNull()) {
            out.reset();
            return true;
        }
        if (v->kind != nrbf::Value::Kind::Object || g.At(*v).kind != nrbf::Object::Kind::String)
            return Fail(Where(o, member) + " is not a string", o);
        out = g.At(*v).text;
        return true;
    }
    // The class instance a value refers to, when it is one of the role's class.
    const nrbf::Object* Instance(const nrbf::Value& v, Role role) const
    {
        // A null gives nullptr just like a wrong type does, so callers for whom null is valid test
        // for it first.
        if (v.kind != nrbf::Value::Kind::Object)
            return nullptr;
        const nrbf::Object& o = g.At(v);
        if (o.kind != nrbf::Object::Kind::Class || RoleOf(o) != role)
            return nullptr;
        return &o;
    }

    enum class NullEntries { Dropped, Refused };

    // Every list of the record, read the one way: a List<T> member is null when the member is;
    // else its first _size slots of _items, each entry through `entry` (false: not a `what`).
    // Null entries are refused, or dropped: noted in `nullRuns` when given (runs counted only as
    // far as _size reaches), else with a warning.
    template <typename T, typename Entry>
    bool List(const nrbf::Object& owner, int member, const char* elementType, const char* what,
              std::optional<std::vector<T>>& out, Entry entry, NullEntries nullEntries = NullEntries::Dropped,
              std::vector<GameSaveFormat::NullRun>* nullRuns = nullptr)
    {
        // GameSave starts with its lists filled in, so they are cleared first; a missing or null
        // member then reads as nullopt.
        out.reset();
        const nrbf::Value* v = Member(owner, member);
        if (v == nullptr || v->IsNull())
            return true;
        const nrbf::Object* list = nullptr;
        if (v->kind == nrbf::Value::Kind::Object) {
            // The element type must match as well as the role, or a list of strings could pass
            // where levels are expected.
            const nrbf::Object& o = g.At(*v);
            if (o.kind == nrbf::Object::Kind::Class && RoleOf(o) == Role::List &&
                roles[static_cast<size_t>(o.classIndex)].element == elementType)
                list = &o;
        }
        const std::string& name = Name(owner, member);
        if (list == nullptr)
            return Fail(Where(owner, member) + " is not a list of " + elementType, owner);
        const nrbf::Value* sizeValue = Member(*list, SizeMember);
        if (sizeValue == nullptr || !sizeValue->IsInt32())
            return Fail("list " + name + " has no 32-bit _size", *list);
        const int size = sizeValue->AsInt32();
        if (size < 0)
            return Fail("list " + name + " has a negative _size " + std::to_string(size), *list);
        const nrbf::Value* items = Member(*list, ItemsMember);
        // A list without an array is accepted when it is empty, and reads as an empty list, not as
        // a null one.
        if (items == nullptr || items->IsNull()) {
            if (size != 0)
                return Fail("list " + name + " has _size " + std::to_string(size) + " but no _items", *list);
            out.emplace();
            return true;
        }
        if (items->kind != nrbf::Value::Kind::Object || g.At(*items).kind != nrbf::Object::Kind::Array)
            return Fail("_items of list " + name + " is not an array", *list);
        const nrbf::Object& array = g.At(*items);
        // The array may be longer than `_size`, because a .NET list keeps spare slots: size 3 in
        // an array of 4 is normal, and the fourth slot is not an entry. The cast is sound because
        // a negative size was refused above.
        if (static_cast<uint64_t>(size) > array.Length())
            return Fail("list " + name + " has _size " + std::to_string(size) + " beyond its " + std::to_string(array.Length()) +
                            " _items",
                        *list);
        // Shared empty arrays are fine (size 0); a non-empty list needs a one-dimensional array.
        if (size > 0 && array.lengths.size() != 1)
            return Fail("_items of list " + name + " is not one-dimensional", array);
        out.emplace();
        // The values are in memory already: a bound on the entries that no declared size can raise.
        out->reserve(std::min<size_t>(static_cast<size_t>(size), array.values.size()));
        // `taken` counts positions of the list, nulls included, and is measured against `_size`;
        // `dropped` counts the nulls alone.
        uint64_t taken = 0, dropped = 0;
        for (const nrbf::Value& e : array.values) {
            if (taken >= static_cast<uint64_t>(size))
                break;
            if (e.IsNull()) {
                if (nullEntries == NullEntries::Refused)
                    return Fail("list " + name + " holds nulls", *list);
                // One value can stand for a whole run of nulls, which may reach into the spare
                // slots. With `_size` 3, one string and then a run of 3, just 2 of the run belong
                // to the list.
                const uint64_t n =
                    e.kind == nrbf::Value::Kind::NullRun ? std::min<uint64_t>(e.count, static_cast<uint64_t>(size) - taken) : 1;
                if (nullRuns != nullptr) {
                    // Neighbouring nulls become one run: single nulls at 1 and 2 first give {1,
                    // 1}, then {1, 2}. The position counts earlier nulls as well, which is how the
                    // writer of string arrays reads it.
                    if (!nullRuns->empty() && nullRuns->back().at + nullRuns->back().count == taken)
                        nullRuns->back().count += static_cast<uint32_t>(n);
                    else
                        nullRuns->push_back({static_cast<uint32_t>(taken), static_cast<uint32_t>(n)});
                }
                dropped += n;
                taken += n;
                continue;
            }
            ++taken;
            T item{};
            if (!entry(e, item))
                return Fail("an entry of list " + name + " is not " + what, *list);
            out->push_back(std::move(item));
        }
        // The length check above trusted the declared length; this one counts the elements that
        // were really there.
        if (taken < static_cast<uint64_t>(size))
            return Fail("_items of list " + name + " holds fewer elements than declared", array);
        // Nulls noted in `nullRuns` are not lost to the caller, so they need no warning.
        if (dropped > 0 && nullRuns == nullptr)
            Warn("dropped " + std::to_string(dropped) + " null entries of list " + name, *list);
        return true;
    }
    bool LevelDataOf(const nrbf::Object& level, LevelData& out)
    {
        const nrbf::Value* v = Member(level, LevelDataMember);
        // The level keeps its fresh LevelData, whose objectives are nullopt: no results, which is
        // not the same as an empty list.
        if (v == nullptr || v->IsNull())
            return true;
        const nrbf::Object* data = Instance(*v, Role::LevelData);
        if (data == nullptr)
            return Fail(Where(level, LevelDataMember) + " is not a LevelData", level);
        auto flag = [](const nrbf::Value& e, bool& item) {
            if (!e.IsBoolean())
                return false;
            item = e.AsBoolean();
            return true;
        };
        // Nulls are refused here because a flag belongs to a challenge by its position; dropping
        // one would move all later flags to the wrong challenge.
        return List(*data, 0, "System.Boolean", "a boolean", out.objectives, flag, NullEntries::Refused);
    }
};

}  // namespace

Result<GameSave> GameSaveFormat::Read(const uint8_t* data, size_t size, std::vector<std::string>* warnings,
                                      StringListNulls* nulls)
{
    Result<nrbf::Graph> graph = nrbf::NrbfReader::Read(data, size, Schema());
    if (!graph)
        return Error{"save file: " + graph.error()};
    // Emptied first, because the mapping appends to the runs it finds. When the stream itself
    // cannot be parsed, the caller's old runs are left untouched.
    if (nulls != nullptr)
        *nulls = {};
    Mapper mapper(*graph, warnings, nulls);
    GameSave save;
    if (!mapper.MapRoot(save))
        return Error{"save file: " + mapper.error};
    return save;
}
