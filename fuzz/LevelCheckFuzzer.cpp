// Fuzzes a level file's way in: the JSON parser, the format's reader and the validator (which
// plays a stored solution in the road model). Whatever the text, the answer is a level or a list
// of issues, never a crash, a hang or a sanitizer report; a level the checks accept must come
// out of the writer in a form they accept again.
#include "levels/LevelValidator.h"
#include "levels/LevelWriter.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelCheck check = LevelValidator::Check(text, "101.json");
    if (!check.Valid())
        return 0;
    LevelCheck again = LevelValidator::Check(LevelWriter::ToJson(*check.level), "101.json");
    if (!again.Valid())
        std::abort();
    return 0;
}
