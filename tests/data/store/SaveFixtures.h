// Records and hand-built streams shared by the save tests.
#pragma once
#include "data/store/GameSave.h"
#include "data/store/GameSaveFormat.h"
#include "platform/storage/nrbf/NrbfWriter.h"

#include <functional>

namespace savetest {

// 100 levels and every list filled; built the same way by tests/data/store/mono/SaveFixtures.cs.
inline GameSave FullRecord()
{
    GameSave s;
    s.hrl = 1234;
    s.exp = -77;
    s.acs = "astro7";
    s.ass = "ship3";
    for (int i = 0; i < 100; ++i) {
        Level l;
        // Ten levels to a block of a hundred: i = 0 gives 101, i = 37 gives 408 and i = 99 gives
        // 1010.
        l.levelId = 101 + (i / 10) * 100 + i % 10;
        // Zero or negative: i = 36 gives 0, i = 37 gives -37037 and i = 61 gives -61001.
        l.score = i % 4 == 0 ? 0 : -(i * 1000 + i % 60);
        l.syncedStat = i % 2 == 0;
        l.syncedData = i % 3 == 0;
        // Covers three states: i = 7 leaves objectives null, i = 5 gives an empty list, i = 9
        // gives false, true, false, true.
        if (i % 7 != 0) {
            l.levelData.objectives.emplace();
            for (int k = 0; k < i % 5; ++k)
                l.levelData.objectives->push_back((i + k) % 2 == 0);
        }
        s.le->push_back(l);
    }
    for (int i = 0; i < 10; ++i)
        s.Objs->push_back(ObjectiveStruct{i, i * i * 37});
    for (int i = 0; i < 20; ++i)
        s.ObjsCom->push_back("objective-" + std::to_string(i));
    // Strings carry a length prefix with seven bits to a byte, so 130 needs two prefix bytes and
    // 20000 needs three.
    s.ObjsCom->push_back(std::string(130, 'x'));
    s.ObjsCom->push_back(std::string(20000, 'y'));
    for (int i = 0; i < 30; ++i)
        s.iul->push_back(i % 2 == 0 ? "astro" + std::to_string(i) : "ship" + std::to_string(i));
    // The literal is split because the c of code is a hex digit and would otherwise extend the
    // \xAF escape.
    s.playerId = "player-\xC3\xBCn\xC3\xAF"
                 "code-\xE2\x9C\x93";
    s.completedObjectivesSynced = false;
    s.shipSkinSynced = false;
    s.unlocksSynced = false;
    return s;
}

inline nrbf::MemberType Prim(nrbf::PrimitiveType p)
{
    nrbf::MemberType t;
    t.binaryType = nrbf::BinaryType::Primitive;
    t.primitive = p;
    return t;
}
// For kinds that need neither a primitive type nor a class name.
inline nrbf::MemberType Kind(nrbf::BinaryType b)
{
    nrbf::MemberType t;
    t.binaryType = b;
    return t;
}
inline nrbf::MemberType SystemClass(const std::string& name)
{
    nrbf::MemberType t;
    t.binaryType = nrbf::BinaryType::SystemClass;
    t.className = name;
    return t;
}
inline nrbf::MemberType GameClass(const std::string& name)
{
    nrbf::MemberType t;
    t.binaryType = nrbf::BinaryType::Class;
    t.className = name;
    // Must match the library id that Stream declares.
    t.libraryId = 2;
    return t;
}

// A stream whose root is a class `rootName` with the given members; `body` writes the member
// values and any later records (MessageEnd follows).
inline std::vector<uint8_t> Stream(const std::string& rootName, const std::vector<std::string>& names,
                                   const std::vector<nrbf::MemberType>& types, const std::function<void(nrbf::NrbfWriter&)>& body)
{
    nrbf::NrbfWriter w;
    w.Header(1);
    w.Library(2, "Assembly-CSharp-firstpass, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    // Object id 1 is the root named by Header, so objects written by body need other ids. names
    // and types run in parallel, and body must supply the values in that order.
    w.ClassWithTypes(1, rootName, names, types, 2);
    body(w);
    w.MessageEnd();
    return w.Take();
}

}  // namespace savetest
