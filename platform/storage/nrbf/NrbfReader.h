// Reads one [MS-NRBF] stream (what .NET's BinaryFormatter writes) into an nrbf::Graph.
// Every file is untrusted: counts are checked against the bytes that remain before anything is
// allocated, every id and reference is checked, nesting is walked with an explicit, bounded stack,
// and a bad stream gives an error naming what was wrong and at which byte.
#pragma once
#include "platform/core/Result.h"
#include "platform/storage/nrbf/NrbfGraph.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nrbf {

// Gives the member types of a class whose record carries none (ClassWithMembers and
// SystemClassWithMembers, written by non-default formatter settings); nullopt when unknown.
using MemberSchema = std::function<std::optional<std::vector<MemberType>>(const std::string& className,
                                                                          const std::vector<std::string>& memberNames)>;

class NrbfReader {
public:
    // Nesting of inline records deeper than this is refused: real streams nest a few levels.
    static constexpr size_t maxDepth = 256;

    static Result<Graph> Read(const uint8_t* data, size_t size, const MemberSchema& schema = {});
    static Result<Graph> Read(const std::vector<uint8_t>& bytes, const MemberSchema& schema = {})
    {
        return Read(bytes.data(), bytes.size(), schema);
    }
};

}  // namespace nrbf
