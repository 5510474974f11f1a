// An objective line.
#include "ui/ObjectiveUi.h"

#include "progression/ExperienceManager.h"
#include "progression/ObjectiveManager.h"
#include "ui/Widgets.h"

#include <algorithm>

// Puts one objective into the widgets that Build created. SetupObjective reads the progress, then
// asks the manager about completion: a completed objective gets a full bar and returns early, any
// other shows its count and reward. Without managers the progress counts as 0 and the reward rate
// as 1. The same line can be set up repeatedly, so both paths set the bar, the count and the
// reward's visibility.
void ObjectiveUi::SetupObjective(const Objective& objective, bool rewardDisplay)
{
    ObjectiveManager* om = ObjectiveManager::Instance.Get();
    const ExperienceManager* em = ExperienceManager::Instance.Get();
    // Read before the completion check, so the text uses the rate from before any reward is
    // granted. A reward of 50 at rate 2 reads "+100".
    const int rate = em != nullptr ? em->ExpMultiplyRate() : 1;
    amountDone = om != nullptr ? om->GetCurrentProgress(objective) : 0;
    target = objective.targetValue;
    const std::string targetText = std::to_string(objective.targetValue);
    if (Text* t = des.Get())
        t->text = objective.description + " " + targetText + " times";
    const std::string rewardText = "+" + std::to_string(objective.expReward * rate);
    if (om != nullptr && om->CheckObjCompletion(objective)) {
        if (rewardDisplay) {
            if (Text* t = rewardT.Get())
                t->text = rewardText;
        }
        if (GameObject* r = reward.Get())
            r->SetActive(rewardDisplay);
        if (Image* f = fillMask.Get())
            f->fillAmount = 1.0f;
        // The target stands on both sides, so progress beyond it is not shown: 12 of 10 reads
        // "10/10".
        if (Text* t = currentProgress.Get())
            t->text = targetText + "/" + targetText;
        return;
    }
    if (Text* t = currentProgress.Get())
        t->text = std::to_string(amountDone) + " / " + targetText;
    if (Text* t = rewardT.Get())
        t->text = rewardText;
    // A reused line may have had its reward hidden, so it is switched on explicitly.
    if (GameObject* r = reward.Get())
        r->SetActive(true);
    // Converted to float before dividing, so 3 of 4 gives 0.75 and not 0. A target of zero or less
    // leaves the bar empty.
    if (Image* f = fillMask.Get())
        f->fillAmount = target > 0 ? std::clamp(static_cast<float>(amountDone) / static_cast<float>(target), 0.0f, 1.0f) : 0.0f;
}

ObjectiveUi& ObjectiveUi::Build(Transform* parent)
{
    using namespace Widgets;
    GameObject& line = Fill("ObjectiveUi", parent);
    Card(line, UiPalette::card, 34.0f);
    ObjectiveUi& o = line.AddComponent<ObjectiveUi>();
    GameObject& text = Fill("Description", &line.transform());
    // The lower inset of 70 is where the progress pill ends: 26 + 44.
    Rt(text).SetOffsetMin({36.0f, 70.0f});
    Rt(text).SetOffsetMax({-190.0f, -14.0f});
    o.des = &AddText(text, "", 38, TextAnchor::MiddleLeft, UiPalette::ink);
    o.des.Get()->resizeTextForBestFit = true;
    o.des.Get()->resizeTextMinSize = 24;
    o.des.Get()->resizeTextMaxSize = 38;

    GameObject& pill = Box("Progress", &line.transform(), {0.0f, 0.0f}, {36.0f, 26.0f}, {560.0f, 44.0f}, {0.0f, 0.0f});
    AddImage(pill, Sprite::Rounded(22.0f), Color(0.0f, 0.0f, 0.0f, 0.12f));
    GameObject& fill = Fill("Fill", &pill.transform(), 4.0f);
    Image& f = AddImage(fill, Sprite::Rounded(18.0f), UiPalette::blue);
    // The fill amount affects only an image of the Filled type.
    f.type = Image::Type::Filled;
    o.fillMask = &f;
    o.currentProgress = &Label("Count", &pill.transform(), "", 28, TextAnchor::MiddleCenter, UiPalette::ink);

    GameObject& reward = Box("Reward", &line.transform(), {1.0f, 0.5f}, {-95.0f, 0.0f}, {150.0f, 80.0f});
    AddImage(reward, Sprite::Rounded(40.0f), UiPalette::go);
    o.rewardT = &Label("RewardText", &reward.transform(), "", 38, TextAnchor::MiddleCenter, UiPalette::white);
    o.reward = &reward;
    return o;
}
