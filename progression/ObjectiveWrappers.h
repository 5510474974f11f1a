// The two objective lists as the cloud stores them, JSON text under "Objectives" and
// "CompletedObjectives": {"objectives":[{"key":1,"currentValue":12}]} and {"objectives":["Stars10"]}.
#pragma once
#include "data/store/GameSave.h"
#include "platform/core/Result.h"

#include <string>
#include <vector>

struct Objectives {
    std::vector<ObjectiveStruct> objectives;

    std::string ToJson() const;
    // Any member order and whitespace; an error names what is wrong.
    static Result<Objectives> FromJson(const std::string& text);
};

struct UnlockedObjectivesData {
    std::vector<std::string> objectives;

    std::string ToJson() const;
    static Result<UnlockedObjectivesData> FromJson(const std::string& text);
};
