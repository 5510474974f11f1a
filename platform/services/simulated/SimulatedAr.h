// SimulatedAr: the desktop's stand-in for a phone's AR service, so every AR path can be played
// and tested without a phone. It answers the availability check after a few frames with the
// answer it was made with (supported, unsupported, or never), and once a session runs it "finds"
// a table top after a short scan: the plane y = 0 within the table's edges. The camera image is
// a drawn room around the table, seen from a phone held at the table's edge.
#pragma once
#include "platform/services/ArPlatform.h"

class SimulatedAr : public ArPlatform {
public:
    enum class Answer { Supported, Unsupported, NoAnswer };
    // framesToAnswer: frames from the check's start to its answer; scanFrames: frames of a
    // running session before the table is found.
    explicit SimulatedAr(Answer answer = Answer::Supported, int framesToAnswer = 20, int scanFrames = 15);

    // "supported", "unsupported" or "never"; false for any other word.
    static bool ParseAnswer(const std::string& word, Answer& answer);

    ArSessionState State() const override { return state; }
    void CheckAvailability() override;
    void SetSessionEnabled(bool on) override;
    void SetInputEnabled(bool on) override { inputOn = on; }
    bool SessionEnabled() const override { return sessionOn; }
    bool InputEnabled() const { return inputOn; }
    void Update(float unscaledDeltaTime) override;
    ArPose CameraPose() const override;
    std::vector<ArPose> Raycast(const Ray& ray) const override;
    void BuildCameraFeed(Transform& parent) override;

    // The table top's half extents along x and z, centred on the origin.
    static constexpr float tableHalfWidth = 6.0f;
    static constexpr float tableHalfDepth = 4.0f;
    bool SurfaceFound() const { return sessionOn && sessionFrames >= scanFrames; }
    int checksStarted() const { return checks; }

private:
    Answer answer;
    int framesToAnswer;
    int scanFrames;
    ArSessionState state = ArSessionState::None;
    int checkFrames = 0;
    int sessionFrames = 0;
    int checks = 0;
    bool sessionOn = false;
    bool inputOn = false;
};
