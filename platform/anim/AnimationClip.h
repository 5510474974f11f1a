// AnimationClip: a procedural animation. A clip poses named bones (transforms below the
// animator's object) as a function of normalised time, and may carry events that call
// operations by name on the animator's object when playback passes them.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Local values a clip sets on one bone; what it leaves unset the bone keeps.
struct BonePose {
    std::optional<Vector3> localPosition;
    std::optional<Quaternion> localRotation;
    std::optional<Vector3> localScale;
};

// Bone path (relative to the animator's object, '/'-separated as Transform::Find takes it; ""
// is the object itself) -> pose.
class Pose {
public:
    // The entry for `bone`, added when missing.
    BonePose& operator[](const std::string& bone);
    const BonePose* Find(const std::string& bone) const;
    const std::vector<std::pair<std::string, BonePose>>& Entries() const { return entries; }
    void Clear() { entries.clear(); }
    // `a` and `b` mixed by weight w of b (positions and scales lerped, rotations slerped).
    static Pose Blend(const Pose& a, const Pose& b, float w);

private:
    std::vector<std::pair<std::string, BonePose>> entries;
};

struct AnimationEvent {
    float time = 0.0f;  // normalised, 0..1 within the clip
    std::string functionName;
    MessageArg arg;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    // Fills the pose at normalised time t in [0, 1]. May be empty (a clip that only times a state).
    std::function<void(float t, Pose& pose)> sample;
    std::vector<AnimationEvent> events;
};
