// The look of the online screens' components, built from the UI toolkit: the leaderboard slot of
// the level panels, the error dialog with its button template, and the loading overlay. Each
// builder wires the component's references, so the logic classes stay free of layout.
#pragma once
#include "data/cloud/ErrorModal.h"
#include "data/cloud/Leaderboard.h"
#include "data/cloud/LoadingPanel.h"
#include "data/cloud/MyScore.h"

class Transform;

namespace CloudScreens {
// The template name the error dialog's buttons are made from.
inline constexpr const char* errorButtonTemplate = "ErrorButton";

// Two entries side by side filling `slot`: the best overall (left), the best friend (right).
Leaderboard& BuildLeaderboard(Transform& slot);
// A hidden dialog over the whole canvas; registers the button template when missing.
ErrorModal& BuildErrorModal(Transform& canvas);
// A hidden busy overlay over the whole canvas.
LoadingPanel& BuildLoadingPanel(Transform& canvas);
// The own best result (twists and time) filling `slot`, hidden until a result is shown.
MyScore& BuildMyScore(Transform& slot);
}  // namespace CloudScreens
