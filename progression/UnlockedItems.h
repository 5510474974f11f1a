// The unlocked suit and ship ids as the cloud stores them, JSON text under "UnlockedItems":
// {"items":["astro1","ship1"]}.
#pragma once
#include "platform/core/Result.h"

#include <string>
#include <vector>

struct UnlockedItems {
    std::vector<std::string> items;

    std::string ToJson() const;
    // Any member order and whitespace; an error names what is wrong.
    static Result<UnlockedItems> FromJson(const std::string& text);
};
