// Pose: the bone values a clip produces, and the mix of two of them during a cross-fade.
#include "platform/anim/AnimationClip.h"

BonePose& Pose::operator[](const std::string& bone)
{
    for (auto& [name, pose] : entries)
        if (name == bone)
            return pose;
    entries.emplace_back(bone, BonePose{});
    return entries.back().second;
}

const BonePose* Pose::Find(const std::string& bone) const
{
    for (const auto& [name, pose] : entries)
        if (name == bone)
            return &pose;
    return nullptr;
}

Pose Pose::Blend(const Pose& a, const Pose& b, float w)
{
    // A value only one side sets is taken as it is: the other side leaves that bone alone.
    Pose out = a;
    for (const auto& [bone, pb] : b.Entries()) {
        BonePose& o = out[bone];
        if (pb.localPosition)
            o.localPosition = o.localPosition ? glm::mix(*o.localPosition, *pb.localPosition, w) : *pb.localPosition;
        if (pb.localScale)
            o.localScale = o.localScale ? glm::mix(*o.localScale, *pb.localScale, w) : *pb.localScale;
        if (pb.localRotation)
            o.localRotation = o.localRotation ? Rotation::Slerp(*o.localRotation, *pb.localRotation, w) : *pb.localRotation;
    }
    return out;
}
