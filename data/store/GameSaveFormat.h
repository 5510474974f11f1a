// The save file's bytes: a GameSave as the .NET BinaryFormatter stream ([MS-NRBF]) the game has
// always written, and back. Game types are found by type name whatever library the file names,
// lists by their element type, so files from other builds and runtimes still read.
#pragma once
#include "data/store/GameSave.h"
#include "platform/core/Result.h"
#include "platform/storage/nrbf/NrbfGraph.h"
#include "platform/storage/nrbf/NrbfReader.h"

#include <cstdint>
#include <string>
#include <vector>

class GameSaveFormat {
public:
    // The library record we write for the game's own types.
    static constexpr const char* libraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr const char* coreLibrary = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

    // A run of `count` null entries starting at index `at` of a list as the file holds it (nulls
    // counted).
    struct NullRun {
        uint32_t at = 0;
        uint32_t count = 0;
        bool operator==(const NullRun&) const = default;
    };
    // The null entries of the two string lists, in order: a .NET list can hold them, GameSave
    // cannot. The save tool keeps them so that a file it rewrites keeps them too.
    struct StringListNulls {
        std::vector<NullRun> ObjsCom;
        std::vector<NullRun> iul;
        bool operator==(const StringListNulls&) const = default;
    };

    // The stream for one record, in the layout BinaryFormatter itself uses; `nulls` go back into
    // the string lists where they were (runs past a list's end follow its last entry).
    static std::vector<uint8_t> Write(const GameSave& save, const StringListNulls& nulls = {});
    // Errors read "save file: <what> at byte N". Null entries inside lists cannot be held by
    // GameSave: those of the string lists are noted in `nulls` when given; the others (and those,
    // without `nulls`) are dropped and described in `warnings` when given.
    static Result<GameSave> Read(const uint8_t* data, size_t size, std::vector<std::string>* warnings = nullptr,
                                 StringListNulls* nulls = nullptr);
    static Result<GameSave> Read(const std::vector<uint8_t>& bytes, std::vector<std::string>* warnings = nullptr,
                                 StringListNulls* nulls = nullptr)
    {
        return Read(bytes.data(), bytes.size(), warnings, nulls);
    }

    // Member types of the game's classes and lists, for class records written without them.
    static nrbf::MemberSchema Schema();
    // The generic list type name for an element type's assembly-qualified name.
    static std::string ListTypeName(const std::string& elementType, const std::string& library);
    // The element type name of a `List`1[[...]]` type name ("Level", "System.String"), or "" when
    // the name is not a generic list.
    static std::string ListElementType(const std::string& typeName);
};
