// GameSaveFormat: the writer lays the graph out breadth first as BinaryFormatter does (root
// first, each referenced object later at top level, value types inline); the reader walks a
// graph of known, fixed depth, so no input can make it recurse or loop.
#include "data/store/GameSaveFormat.h"

#include "platform/storage/nrbf/NrbfWriter.h"

#include <deque>
#include <map>

using nrbf::BinaryType;
using nrbf::MemberType;
using nrbf::PrimitiveType;

namespace {

constexpr int32_t gameLibraryId = 2;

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

std::string GameListName(const std::string& element)
{
    return GameSaveFormat::ListTypeName(element, GameSaveFormat::libraryName);
}
std::string CoreListName(const std::string& element)
{
    return GameSaveFormat::ListTypeName(element, GameSaveFormat::coreLibrary);
}

const std::vector<std::string> gameSaveMembers = {"hrl", "exp", "acs", "ass", "le", "Objs", "ObjsCom", "iul",
    "playerId", "completedObjectivesSynced", "collectionExpSynced", "shipSkinSynced", "charSkinSynced",
    "highestLevelSynced", "objectivesSynced", "unlocksSynced"};
const std::vector<std::string> levelMembers = {"levelId", "score", "syncedStat", "syncedData", "levelData"};
const std::vector<std::string> levelDataMembers = {"objectives"};
const std::vector<std::string> objectiveMembers = {"key", "currentValue"};
const std::vector<std::string> listMembers = {"_items", "_size", "_version"};

// The declared type of every member we know, by class and member name.
std::optional<MemberType> KnownMemberType(const std::string& className, const std::string& member)
{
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
    const std::string element = GameSaveFormat::ListElementType(className);
    if (element.empty())
        return std::nullopt;
    if (member == "_size" || member == "_version")
        return int32;
    if (member != "_items")
        return std::nullopt;
    if (element == "System.String")
        return Of(BinaryType::StringArray);
    if (element == "System.Boolean") {
        MemberType t = Of(BinaryType::PrimitiveArray);
        t.primitive = PrimitiveType::Boolean;
        return t;
    }
    return GameClass(element + "[]");
}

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
    std::vector<uint8_t> Write(const GameSave& save)
    {
        w.Header(1);
        w.Library(gameLibraryId, GameSaveFormat::libraryName);
        ClassHeader("GameSave", 1, gameSaveMembers, gameLibraryId);
        w.Int32(save.hrl);
        w.Int32(save.exp);
        StringValue(save.acs);
        StringValue(save.ass);
        ListValue(save.le, Pending::LevelList);
        ListValue(save.Objs, Pending::ObjectiveList);
        ListValue(save.ObjsCom, Pending::StringList);
        ListValue(save.iul, Pending::StringList);
        StringValue(save.playerId);
        for (bool flag : {save.completedObjectivesSynced, save.collectionExpSynced, save.shipSkinSynced,
                 save.charSkinSynced, save.highestLevelSynced, save.objectivesSynced, save.unlocksSynced})
            w.Boolean(flag);
        while (!queue.empty()) {
            Pending p = queue.front();
            queue.pop_front();
            WritePending(p);
        }
        w.MessageEnd();
        return w.Take();
    }

private:
    struct Pending {
        enum Kind { LevelList, ObjectiveList, StringList, BoolList, LevelArray, ObjectiveArray, StringArray,
            LevelRecord };
        Kind kind;
        int32_t id;
        const void* data;
    };

    nrbf::NrbfWriter w;
    std::deque<Pending> queue;
    std::map<std::string, int32_t> metadata;  // class name -> id of its first record
    int32_t nextId = 3;
    // Value types get negative ids from the same counter, as BinaryFormatter gives them: its
    // reader refuses a value type whose id is the negation of another object's.
    int32_t ValueId() { return -(nextId++); }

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

    void StringValue(const std::optional<std::string>& s)
    {
        if (s)
            w.String(nextId++, *s);
        else
            w.Null();
    }

    template <typename T>
    void ListValue(const std::optional<T>& list, typename Pending::Kind kind)
    {
        if (!list) {
            w.Null();
            return;
        }
        const int32_t id = nextId++;
        w.Reference(id);
        queue.push_back(Pending{kind, id, &*list});
    }

    void ListRecord(const std::string& name, int32_t id, int32_t size, typename Pending::Kind arrayKind,
                    const void* data)
    {
        ClassHeader(name, id, listMembers, 0);
        const int32_t arrayId = nextId++;
        w.Reference(arrayId);
        w.Int32(size);
        w.Int32(0);
        queue.push_back(Pending{arrayKind, arrayId, data});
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
            ListRecord(GameListName("ObjectiveStruct"), p.id, static_cast<int32_t>(v.size()),
                       Pending::ObjectiveArray, p.data);
            break;
        }
        case Pending::StringList: {
            const auto& v = *static_cast<const std::vector<std::string>*>(p.data);
            ListRecord(CoreListName("System.String"), p.id, static_cast<int32_t>(v.size()), Pending::StringArray,
                       p.data);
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
                ClassHeader("ObjectiveStruct", ValueId(), objectiveMembers, gameLibraryId);
                w.Int32(o.key);
                w.Int32(o.currentValue);
            }
            break;
        }
        case Pending::StringArray: {
            const auto& v = *static_cast<const std::vector<std::string>*>(p.data);
            w.ArraySingleString(p.id, static_cast<int32_t>(v.size()));
            for (const std::string& s : v)
                w.String(nextId++, s);
            break;
        }
        case Pending::LevelRecord: {
            const auto& level = *static_cast<const Level*>(p.data);
            ClassHeader("Level", p.id, levelMembers, gameLibraryId);
            w.Int32(level.levelId);
            w.Int32(level.score);
            w.Boolean(level.syncedStat);
            w.Boolean(level.syncedData);
            ClassHeader("LevelData", ValueId(), levelDataMembers, gameLibraryId);
            ListValue(level.levelData.objectives, Pending::BoolList);
            break;
        }
        }
    }
};

} // namespace

std::string GameSaveFormat::ListTypeName(const std::string& elementType, const std::string& library)
{
    return "System.Collections.Generic.List`1[[" + elementType + ", " + library + "]]";
}

std::string GameSaveFormat::ListElementType(const std::string& typeName)
{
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

std::vector<uint8_t> GameSaveFormat::Write(const GameSave& save)
{
    Layout layout;
    return layout.Write(save);
}

nrbf::MemberSchema GameSaveFormat::Schema()
{
    return [](const std::string& className,
              const std::vector<std::string>& members) -> std::optional<std::vector<MemberType>> {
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

// Turns the graph of a save stream into a GameSave, checking every member's type on the way.
class Mapper {
public:
    Mapper(const nrbf::Graph& graph, std::vector<std::string>* warnings) : g(graph), warnings(warnings) {}

    std::string error;

    bool MapRoot(GameSave& out)
    {
        const nrbf::Object& root = g.Root();
        if (root.kind != nrbf::Object::Kind::Class)
            return Fail("root object is not a class instance", root);
        if (g.ClassOf(root).name != "GameSave")
            return Fail("root object is a " + g.ClassOf(root).name + ", not a GameSave", root);
        // A member missing from the file keeps .NET's default, as BinaryFormatter leaves it.
        out = GameSave{};
        out.acs.reset();
        out.ass.reset();
        out.le.reset();
        out.Objs.reset();
        out.ObjsCom.reset();
        out.iul.reset();
        out.playerId.reset();
        bool* flags[] = {&out.completedObjectivesSynced, &out.collectionExpSynced, &out.shipSkinSynced,
            &out.charSkinSynced, &out.highestLevelSynced, &out.objectivesSynced, &out.unlocksSynced};
        out.hrl = 0;
        for (bool* f : flags)
            *f = false;
        if (!Int(root, "hrl", out.hrl) || !Int(root, "exp", out.exp) || !Str(root, "acs", out.acs) ||
            !Str(root, "ass", out.ass) || !Str(root, "playerId", out.playerId))
            return false;
        for (size_t i = 0; i < 7; ++i)
            if (!Bool(root, gameSaveMembers[9 + i], *flags[i]))
                return false;
        return Levels(root, out.le) && Objectives(root, out.Objs) && Strings(root, "ObjsCom", out.ObjsCom) &&
               Strings(root, "iul", out.iul);
    }

private:
    const nrbf::Graph& g;
    std::vector<std::string>* warnings;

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
    std::string Where(const nrbf::Object& o, const std::string& member)
    {
        return "member " + member + " of " + g.ClassOf(o).name;
    }

    bool Int(const nrbf::Object& o, const std::string& member, int& out)
    {
        const nrbf::Value* v = g.Member(o, member);
        if (v == nullptr)
            return true;
        if (!v->IsInt32())
            return Fail(Where(o, member) + " is not a 32-bit integer", o);
        out = v->AsInt32();
        return true;
    }
    bool Bool(const nrbf::Object& o, const std::string& member, bool& out)
    {
        const nrbf::Value* v = g.Member(o, member);
        if (v == nullptr)
            return true;
        if (!v->IsBoolean())
            return Fail(Where(o, member) + " is not a boolean", o);
        out = v->AsBoolean();
        return true;
    }
    bool Str(const nrbf::Object& o, const std::string& member, std::optional<std::string>& out)
    {
        const nrbf::Value* v = g.Member(o, member);
        if (v == nullptr || v->IsNull()) {
            out.reset();
            return true;
        }
        if (v->kind != nrbf::Value::Kind::Object || g.At(*v).kind != nrbf::Object::Kind::String)
            return Fail(Where(o, member) + " is not a string", o);
        out = g.At(*v).text;
        return true;
    }
    // The class instance a value refers to, when it is one of the named class.
    const nrbf::Object* Instance(const nrbf::Value& v, const std::string& className)
    {
        if (v.kind != nrbf::Value::Kind::Object)
            return nullptr;
        const nrbf::Object& o = g.At(v);
        if (o.kind != nrbf::Object::Kind::Class || g.ClassOf(o).name != className)
            return nullptr;
        return &o;
    }

    // A List<T> member: `list` is null when the member is null; else `elements` are the first
    // _size slots of _items (null runs expanded only as far as needed).
    bool List(const nrbf::Object& owner, const std::string& member, const std::string& elementType,
              const nrbf::Object*& list, std::vector<const nrbf::Value*>& elements, uint32_t& nulls)
    {
        list = nullptr;
        elements.clear();
        nulls = 0;
        const nrbf::Value* v = g.Member(owner, member);
        if (v == nullptr || v->IsNull())
            return true;
        if (v->kind == nrbf::Value::Kind::Object) {
            const nrbf::Object& o = g.At(*v);
            if (o.kind == nrbf::Object::Kind::Class &&
                GameSaveFormat::ListElementType(g.ClassOf(o).name) == elementType)
                list = &o;
        }
        if (list == nullptr)
            return Fail(Where(owner, member) + " is not a list of " + elementType, owner);
        int size = 0;
        const nrbf::Value* items = g.Member(*list, "_items");
        const nrbf::Value* sizeValue = g.Member(*list, "_size");
        if (sizeValue == nullptr || !sizeValue->IsInt32())
            return Fail("list " + member + " has no 32-bit _size", *list);
        size = sizeValue->AsInt32();
        if (size < 0)
            return Fail("list " + member + " has a negative _size " + std::to_string(size), *list);
        if (items == nullptr || items->IsNull()) {
            if (size != 0)
                return Fail("list " + member + " has _size " + std::to_string(size) + " but no _items", *list);
            return true;
        }
        if (items->kind != nrbf::Value::Kind::Object || g.At(*items).kind != nrbf::Object::Kind::Array)
            return Fail("_items of list " + member + " is not an array", *list);
        const nrbf::Object& array = g.At(*items);
        if (static_cast<uint64_t>(size) > array.Length())
            return Fail("list " + member + " has _size " + std::to_string(size) + " beyond its " +
                            std::to_string(array.Length()) + " _items",
                        *list);
        // Shared empty arrays are fine (size 0); a non-empty list needs a one-dimensional array.
        if (size > 0 && array.lengths.size() != 1)
            return Fail("_items of list " + member + " is not one-dimensional", array);
        uint64_t taken = 0;
        for (const nrbf::Value& e : array.values) {
            if (taken >= static_cast<uint64_t>(size))
                break;
            if (e.kind == nrbf::Value::Kind::NullRun) {
                uint64_t n = std::min<uint64_t>(e.count, static_cast<uint64_t>(size) - taken);
                nulls += static_cast<uint32_t>(n);
                taken += n;
                continue;
            }
            ++taken;
            if (e.kind == nrbf::Value::Kind::Null) {
                ++nulls;
                continue;
            }
            elements.push_back(&e);
        }
        if (taken < static_cast<uint64_t>(size))
            return Fail("_items of list " + member + " holds fewer elements than declared", array);
        return true;
    }

    void WarnNulls(uint32_t nulls, const std::string& member, const nrbf::Object& list)
    {
        if (nulls > 0)
            Warn("dropped " + std::to_string(nulls) + " null entries of list " + member, list);
    }

    bool Strings(const nrbf::Object& owner, const std::string& member, std::optional<std::vector<std::string>>& out)
    {
        const nrbf::Object* list = nullptr;
        std::vector<const nrbf::Value*> elements;
        uint32_t nulls = 0;
        out.reset();
        if (!List(owner, member, "System.String", list, elements, nulls))
            return false;
        if (list == nullptr)
            return true;
        out.emplace();
        out->reserve(elements.size());
        for (const nrbf::Value* e : elements) {
            if (e->kind != nrbf::Value::Kind::Object || g.At(*e).kind != nrbf::Object::Kind::String)
                return Fail("an entry of list " + member + " is not a string", *list);
            out->push_back(g.At(*e).text);
        }
        WarnNulls(nulls, member, *list);
        return true;
    }

    bool Objectives(const nrbf::Object& owner, std::optional<std::vector<ObjectiveStruct>>& out)
    {
        const nrbf::Object* list = nullptr;
        std::vector<const nrbf::Value*> elements;
        uint32_t nulls = 0;
        out.reset();
        if (!List(owner, "Objs", "ObjectiveStruct", list, elements, nulls))
            return false;
        if (list == nullptr)
            return true;
        out.emplace();
        out->reserve(elements.size());
        for (const nrbf::Value* e : elements) {
            const nrbf::Object* o = Instance(*e, "ObjectiveStruct");
            if (o == nullptr)
                return Fail("an entry of list Objs is not an ObjectiveStruct", *list);
            ObjectiveStruct s;
            if (!Int(*o, "key", s.key) || !Int(*o, "currentValue", s.currentValue))
                return false;
            out->push_back(s);
        }
        WarnNulls(nulls, "Objs", *list);
        return true;
    }

    bool Levels(const nrbf::Object& owner, std::optional<std::vector<Level>>& out)
    {
        const nrbf::Object* list = nullptr;
        std::vector<const nrbf::Value*> elements;
        uint32_t nulls = 0;
        out.reset();
        if (!List(owner, "le", "Level", list, elements, nulls))
            return false;
        if (list == nullptr)
            return true;
        out.emplace();
        out->reserve(elements.size());
        for (const nrbf::Value* e : elements) {
            const nrbf::Object* o = Instance(*e, "Level");
            if (o == nullptr)
                return Fail("an entry of list le is not a Level", *list);
            Level level;
            if (!Int(*o, "levelId", level.levelId) || !Int(*o, "score", level.score) ||
                !Bool(*o, "syncedStat", level.syncedStat) || !Bool(*o, "syncedData", level.syncedData) ||
                !LevelDataOf(*o, level.levelData))
                return false;
            out->push_back(std::move(level));
        }
        WarnNulls(nulls, "le", *list);
        return true;
    }

    bool LevelDataOf(const nrbf::Object& level, LevelData& out)
    {
        const nrbf::Value* v = g.Member(level, "levelData");
        if (v == nullptr || v->IsNull())
            return true;
        const nrbf::Object* data = Instance(*v, "LevelData");
        if (data == nullptr)
            return Fail(Where(level, "levelData") + " is not a LevelData", level);
        const nrbf::Object* list = nullptr;
        std::vector<const nrbf::Value*> elements;
        uint32_t nulls = 0;
        if (!List(*data, "objectives", "System.Boolean", list, elements, nulls))
            return false;
        if (list == nullptr)
            return true;
        if (nulls > 0)
            return Fail("list objectives holds nulls", *list);
        out.objectives.emplace();
        out.objectives->reserve(elements.size());
        for (const nrbf::Value* e : elements) {
            if (!e->IsBoolean())
                return Fail("an entry of list objectives is not a boolean", *list);
            out.objectives->push_back(e->AsBoolean());
        }
        return true;
    }
};

} // namespace

Result<GameSave> GameSaveFormat::Read(const uint8_t* data, size_t size, std::vector<std::string>* warnings)
{
    Result<nrbf::Graph> graph = nrbf::NrbfReader::Read(data, size, Schema());
    if (!graph)
        return Error{"save file: " + graph.error()};
    Mapper mapper(*graph, warnings);
    GameSave save;
    if (!mapper.MapRoot(save))
        return Error{"save file: " + mapper.error};
    return save;
}
