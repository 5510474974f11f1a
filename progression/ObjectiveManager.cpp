// Counting objective events, completing objectives once and queueing them for the end-of-level
// panel; see ObjectiveManager.h.
#include "progression/ObjectiveManager.h"

#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RunWideInstance.h"
#include "progression/ExperienceManager.h"

#include <algorithm>

namespace {

// The saved running total of `type`, or null when that kind never received an event.
const ObjectiveStruct* Progress(ObjectiveType type)
{
    // The result points into the save's own list, so it is valid only until that list changes.
    // Callers read the value and let the pointer go before anything is written.
    const GameSave* save = SaveLoad::current.get();
    if (save == nullptr || !save->Objs.has_value())
        return nullptr;
    const int key = static_cast<int>(type);
    for (const ObjectiveStruct& entry : *save->Objs)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

}  // namespace

void ObjectiveManager::Awake() { RunWideInstance::Claim(Instance, *this); }

void ObjectiveManager::UpdateObjective(ObjectiveType obj, int valToAdd)
{
    const GameSave* save = SaveLoad::current.get();
    if (save == nullptr || !save->Objs.has_value()) {
        Log::Info("Objs is null, Start from the Start Scene");
        return;
    }
    Log::Info("Updating Objective: " + std::string(ObjectiveTypeName(obj)));
    const ObjectiveStruct* entry = Progress(obj);
    // A kind without an entry counts from 0: a first event of 3 gives 3, and a later one of 2
    // gives 5. The sum is formed here because UpdateObjectiveData is handed the new total, not the
    // increment.
    const int newTotal = valToAdd + (entry != nullptr ? entry->currentValue : 0);

    // Copies: completing an objective saves and grants experience, which must not reach into
    // the list being walked.
    std::vector<Objective> watching;
    for (const Objective& objective : objectives)
        if (objective.objType == obj)
            watching.push_back(objective);

    // The total must be stored before the loop below, since CheckObjCompletion reads it back
    // through Progress and never sees newTotal.
    SaveManager::UpdateObjectiveData(newTotal, obj);

    for (const Objective& objective : watching) {
        // CheckObjCompletion also returns true for objectives completed long ago. Without this
        // filter each further event of the kind would queue them for the panel again. Names are
        // compared because the name is an objective's identity.
        const bool queued = std::any_of(recentCompletedObjectivesTmp.begin(), recentCompletedObjectivesTmp.end(),
                                        [&](const UpdatedObjective& u) { return u.objective.name == objective.name; });
        if (queued || SaveManager::ObjectiveCompleted(objective.name))
            continue;
        if (!CheckObjCompletion(objective))
            continue;
        // The queued progress is capped at the target: a total of 12 against a target of 10 is
        // queued as 10.
        recentCompletedObjectivesTmp.push_back(UpdatedObjective{objective, GetCurrentProgress(objective)});
    }
}

void ObjectiveManager::UpdateObjectivePlanet(ObjectiveTypePlanet obj, int valToAdd, int planetId)
{
    // Both tables are indexed by planetId - 1 and must keep the same planet order. The kind cannot
    // be computed from the planet number, because the enum values are not evenly spaced: the star
    // kinds are 2, 11, 13, 15 and 17.
    static constexpr ObjectiveType stars[] = {ObjectiveType::CollectStarsOnMoon, ObjectiveType::CollectStarsOnIce,
                                              ObjectiveType::CollectStarsOnJungle, ObjectiveType::CollectStarsOnLava,
                                              ObjectiveType::CollectStarsOnSteam};
    static constexpr ObjectiveType medals[] = {ObjectiveType::CollectMedalsOnMoon, ObjectiveType::CollectMedalsOnIce,
                                               ObjectiveType::CollectMedalsOnJungle, ObjectiveType::CollectMedalsOnLava,
                                               ObjectiveType::CollectMedalsOnSteam};
    if (planetId < 1 || planetId > 5)
        return;
    const size_t index = static_cast<size_t>(planetId - 1);
    // Just the planet's own kind is counted; CollectStarsTotal and CollectMedalsTotal are not
    // raised from here.
    if (obj == ObjectiveTypePlanet::CollectStars)
        UpdateObjective(stars[index], valToAdd);
    else if (obj == ObjectiveTypePlanet::CollectMedals)
        UpdateObjective(medals[index], valToAdd);
}

bool ObjectiveManager::CheckObjCompletion(const Objective& objective)
{
    // A recorded completion is final: it answers true whatever the total says now, and the reward
    // below is not reached a second time.
    if (SaveManager::ObjectiveCompleted(objective.name))
        return true;
    const ObjectiveStruct* entry = Progress(objective.objType);
    // Reaching the target exactly is enough. A kind that has had no event is never complete, even
    // with a target of 0.
    if (entry == nullptr || entry->currentValue < objective.targetValue)
        return false;
    // Recorded before the reward, so a second check (from any caller) finds it completed.
    SaveManager::SaveCompletedObjective(objective.name);
    // The experience keeper is optional; without one the objective still counts as completed.
    if (ExperienceManager* experience = ExperienceManager::Instance.Get())
        experience->ExpGained(objective.expReward);
    return true;
}

int ObjectiveManager::GetCurrentProgress(const Objective& objective) const
{
    const ObjectiveStruct* entry = Progress(objective.objType);
    if (entry == nullptr)
        return 0;
    return std::min(entry->currentValue, objective.targetValue);
}

int ObjectiveManager::GetProgressLeft(const Objective& objective) const
{
    const ObjectiveStruct* entry = Progress(objective.objType);
    // Past the target the subtraction would go negative, so 12 against 10 gives 0. As a kind
    // without events gives 0 too, use CheckObjCompletion to learn whether an objective is done.
    if (entry == nullptr || entry->currentValue > objective.targetValue)
        return 0;
    return objective.targetValue - entry->currentValue;
}

std::vector<UpdatedObjective> ObjectiveManager::GetLatestCompletedObjectives()
{
    std::vector<UpdatedObjective> latest = std::move(recentCompletedObjectivesTmp);
    // A moved-from vector is valid but its contents are unspecified, so the clear is what
    // guarantees that the next call starts from an empty list.
    recentCompletedObjectivesTmp.clear();
    return latest;
}
