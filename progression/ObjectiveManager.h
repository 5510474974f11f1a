// The run-wide keeper of objectives: gameplay reports events by kind, the running total goes to
// the save, and each objective whose total reaches its target is completed once, rewarded with
// experience and queued for the end-of-level panel. Optional everywhere: callers test Instance.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "progression/Objective.h"
#include "progression/ObjectiveType.h"
#include "progression/UpdatedObjective.h"

#include <vector>

class ObjectiveManager : public Behaviour {
public:
    // The single live instance; null before the first scene made one and after it is destroyed.
    static inline Ref<ObjectiveManager> Instance;

    // Every objective of the game, configured; display order and the order completions are found.
    std::vector<Objective> objectives;

    void Awake() override;

    // Adds `valToAdd` to the running total of `obj` (saving), then completes the objectives of
    // that kind that reached their targets. Nothing is counted without a player record.
    void UpdateObjective(ObjectiveType obj, int valToAdd);
    // The same for a star or medal on planet `planetId` (1..5); other planets do nothing.
    void UpdateObjectivePlanet(ObjectiveTypePlanet obj, int valToAdd, int planetId);
    // Whether the objective is complete; completes it (recorded, saved, rewarded once) when its
    // total has reached the target.
    bool CheckObjCompletion(const Objective& objective);
    // The running total of the objective's kind, at most its target.
    int GetCurrentProgress(const Objective& objective) const;
    // How much is missing to the target; 0 once reached or when nothing was counted yet.
    int GetProgressLeft(const Objective& objective) const;
    // The objectives completed since the last call, oldest first; empties the list.
    std::vector<UpdatedObjective> GetLatestCompletedObjectives();

    const std::vector<UpdatedObjective>& RecentCompleted() const { return recentCompletedObjectivesTmp; }

private:
    std::vector<UpdatedObjective> recentCompletedObjectivesTmp;
};
