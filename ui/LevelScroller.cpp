// The planet carousel.
#include "ui/LevelScroller.h"

#include "platform/core/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIInfiniteScroll.h"
#include "progression/LevelManager.h"
#include "ui/LevelPanel.h"
#include "ui/LevelSelectionPlanet.h"
#include "ui/UiSounds.h"

#include <cmath>
#include <optional>

// Lays the planet cards out along a vertical strip and slides the strip so that the card in
// tempObject sits at the centre. CreateCards fills objects from the catalogue and Start picks the
// opening card; later the focus moves through a finished drag (getClosest) or a direct request
// (SetFocuse). Both store the card in tempObject and clear stop, after which Update glides content
// towards the negative of that card's y. While stop is true Update leaves the strip alone.
float LevelScroller::LevelSelectionPlanetSpacing() { return LevelSelectionPlanet::cardHeight + 15.0f; }

void LevelScroller::Awake()
{
    instance = this;
    CreateCards();
}

void LevelScroller::CreateCards()
{
    RectTransform* c = content.Get();
    // A null content returns before cardsMade is set, so the call from Start can still succeed
    // after an early one from Awake. Once content exists the cards are made at most once, so the
    // catalogue has to be set by then.
    if (cardsMade || c == nullptr)
        return;
    cardsMade = true;
    Log::Info("init");
    if (missions)
        LevelManager::SetMissions(missions);
    stop = true;
    objects.clear();
    blockCounter = 1;
    if (!LevelManager::missions)
        return;
    for (const MissionBlock& block : LevelManager::missions->missionBlocks) {
        LevelSelectionPlanet& card = LevelSelectionPlanet::Build(c);
        auto& rt = static_cast<RectTransform&>(card.transform());
        // The size is read before the push, so the first card sits at y 555 and the second at
        // 1110.
        rt.SetAnchoredPosition({0.0f, LevelSelectionPlanetSpacing() * static_cast<float>(objects.size() + 1)});
        rt.SetAsFirstSibling();
        card.gameObject().name = "PlanetCard" + std::to_string(blockCounter);
        card.SetupPlanet(block, blockCounter);
        objects.push_back(&card);
        ++blockCounter;
    }
}

void LevelScroller::OnDestroy()
{
    // A newer scroller may have taken over instance in its Awake; that one must stay registered.
    if (instance.Get() == this)
        instance = nullptr;
}

void LevelScroller::Start()
{
    CreateCards();
    int start = LevelPanel::lastFocusedPlanet;
    if (start < 0)
        start = LevelManager::getPlanet(LevelManager::HighestLevel());
    // Planet ids start at 1 and objects at 0, so planet 3 is index 2.
    startWithId = start - 1;
    if (LevelPanel* panel = LevelPanel::Instance())
        panel->SetBackground(startWithId + 1);
    if (RectTransform* c = content.Get())
        if (UIInfiniteScroll* loop =
                c->parent() != nullptr ? c->parent()->gameObject().GetComponent<UIInfiniteScroll>() : nullptr)
            loop->Init();
    if (startWithId >= 0 && startWithId < static_cast<int>(objects.size())) {
        tempObject = objects[static_cast<size_t>(startWithId)];
        stop = false;
        // Open on the focused card at once rather than gliding in from the first one.
        if (RectTransform* c = content.Get())
            if (LevelSelectionPlanet* card = tempObject.Get())
                c->SetAnchoredPosition(
                    {c->anchoredPosition().x, -static_cast<RectTransform&>(card->transform()).anchoredPosition().y});
    } else {
        stop = true;
        getClosest();
    }
}

void LevelScroller::Update()
{
    RectTransform* c = content.Get();
    LevelSelectionPlanet* card = tempObject.Get();
    if (stop || c == nullptr || card == nullptr)
        return;
    const float goal = -static_cast<RectTransform&>(card->transform()).anchoredPosition().y;
    const Vector2 now = c->anchoredPosition();
    // The step is a share of the remaining distance: at 60 frames a second 9 / 60 = 0.15 of it.
    // The cap makes a frame longer than 1/9 second land on the goal instead of overshooting.
    const float k = std::min(1.0f, Time::deltaTime * lerpSpeed);
    c->SetAnchoredPosition({now.x, now.y + (goal - now.y) * k});
}

void LevelScroller::OnBeginDrag(PointerEventData&) { stop = true; }
void LevelScroller::OnEndDrag(PointerEventData&) { getClosest(); }

void LevelScroller::getClosest()
{
    RectTransform* c = content.Get();
    if (c == nullptr)
        return;
    LevelSelectionPlanet* candidate = tempObject.Get();
    std::optional<int> best;
    for (const Ref<LevelSelectionPlanet>& r : objects) {
        LevelSelectionPlanet* card = r.Get();
        if (card == nullptr)
            continue;
        const int d = static_cast<int>(
            std::fabs(c->anchoredPosition().y + static_cast<RectTransform&>(card->transform()).anchoredPosition().y));
        if (best && d >= *best)
            continue;
        // With the default values a card must be nearer than 555 - 120 = 435. Dragging 100 off the
        // focused card leaves its neighbour at 455 and the focus stays; dragging 130 leaves it at
        // 425 and the focus moves. Until firstRun is set, the nearest card wins at any distance,
        // the focused one included.
        const bool closeEnough = static_cast<float>(d) < distBetweenObjects - minAmountToReFocus && card != tempObject.Get();
        if (closeEnough || !firstRun) {
            candidate = card;
            best = d;
        }
    }
    if (candidate != nullptr && candidate != tempObject.Get()) {
        tempObject = candidate;
        UiSounds::Play("CyclePlanetSound");
        if (LevelPanel* panel = LevelPanel::Instance())
            panel->TransitionToPlanet(candidate->planetId);
    }
    // Cleared even when the focus is unchanged, so the strip glides back after a short drag.
    stop = false;
    firstRun = true;
}

bool LevelScroller::IsFocused(const LevelSelectionPlanet* card) const { return tempObject.Get() == card; }

void LevelScroller::SetFocuse(LevelSelectionPlanet* card)
{
    if (card == nullptr || card == tempObject.Get())
        return;
    tempObject = card;
    stop = false;
    UiSounds::Play("CyclePlanetSound");
    if (LevelPanel* panel = LevelPanel::Instance())
        panel->TransitionToPlanet(card->planetId);
}

const MissionBlock* LevelScroller::GetFocuseMission() const
{
    const LevelSelectionPlanet* card = tempObject.Get();
    return card != nullptr ? card->missionBlock : nullptr;
}

int LevelScroller::GetFocuseId() const
{
    const LevelSelectionPlanet* card = tempObject.Get();
    return card != nullptr ? card->planetId : -1;
}
