// The objectives page.
#include "ui/ObjectiveListUi.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "progression/ObjectiveManager.h"
#include "ui/ExperienceBar.h"
#include "ui/ObjectiveUi.h"
#include "ui/Widgets.h"

// Fills a scrolling column with one line per objective and keeps the experience bar in step with
// it. Build creates the widgets and stores the column and the bar; Start then sets the bar and
// calls DisplayItems. That method reuses the lines already there, so it can be called again to
// refresh the page. Without a column or an objective manager it does nothing.
ObjectiveListUi* ObjectiveListUi::Instance() { return Widgets::FindInstance(instance, "ObjectiveListUi"); }

void ObjectiveListUi::Awake() { instance = this; }
void ObjectiveListUi::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void ObjectiveListUi::Start()
{
    // Shows the experience as it stands before DisplayItems, which sets the bar again afterwards.
    if (ExperienceBar* bar = expBar.Get())
        bar->SetupBarCurrentState();
    DisplayItems();
}

void ObjectiveListUi::DisplayItems()
{
    Transform* parent = content.Get();
    const ObjectiveManager* om = ObjectiveManager::Instance.Get();
    if (parent == nullptr || om == nullptr)
        return;
    // The loop works on a copy, because SetupObjective calls into the manager and a change to its
    // list must not disturb the iteration.
    const std::vector<Objective> objectives = om->objectives;
    for (size_t p = 0; p < objectives.size(); ++p) {
        ObjectiveUi* line = nullptr;
        // Lines are matched to objectives by position, inactive ones included: with three lines
        // and five objectives, 0 to 2 are reused and 3 and 4 are built.
        if (static_cast<int>(p) < parent->childCount())
            line = parent->GetChild(static_cast<int>(p))->gameObject().GetComponentInChildren<ObjectiveUi>(true);
        if (line == nullptr) {
            GameObject& holder = Widgets::Node("ObjectiveLine", parent);
            LayoutElement& le = holder.AddComponent<LayoutElement>();
            // The line stretches to fill its holder, so the height has to come from the holder.
            le.preferredHeight = 170.0f;
            le.minHeight = 170.0f;
            line = &ObjectiveUi::Build(&holder.transform());
        }
        line->SetupObjective(objectives[p], false);
    }
    // The completions just granted changed the player's experience.
    if (ExperienceBar* bar = expBar.Get())
        bar->SetupBarCurrentState();
}

ObjectiveListUi& ObjectiveListUi::Build(Transform* page)
{
    using namespace Widgets;
    GameObject& root = Fill("ObjectiveListUi", page);
    ObjectiveListUi& list = root.AddComponent<ObjectiveListUi>();
    Label("Title", &Box("TitleBox", &root.transform(), {0.5f, 1.0f}, {0.0f, -110.0f}, {1000.0f, 110.0f}).transform(),
          "Objectives", 72, TextAnchor::MiddleCenter, UiPalette::white);
    list.expBar = &ExperienceBar::Build(&root.transform(), {0.5f, 1.0f}, {0.0f, -250.0f}, 860.0f);
    // A column as wide as a phone's page, also on a wide window, reaching down to the bottom bar.
    GameObject& view = Node("ObjectivesView", &root.transform());
    // Both anchors lie on the page's vertical middle line, so the offsets of -500 and 500 give a
    // fixed width of 1000, while the height follows the page.
    Rt(view).SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    Rt(view).SetOffsetMin({-500.0f, 30.0f});
    Rt(view).SetOffsetMax({500.0f, -340.0f});
    AddImage(view, Sprite::Box(), Color(0, 0, 0, 0), true);
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    view.AddComponent<RectMask2D>();
    GameObject& content = Node("Content", &view.transform());
    // Anchored and pivoted at the top, so the column grows downwards. The fitter replaces the
    // starting height of 400: two lines need 20 + 170 + 24 + 170 + 20 = 404.
    Rt(content).SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    Rt(content).SetPivot({0.5f, 1.0f});
    Rt(content).SetSizeDelta({0.0f, 400.0f});
    Rt(content).SetAnchoredPosition({0.0f, 0.0f});
    VerticalLayoutGroup& layout = content.AddComponent<VerticalLayoutGroup>();
    layout.spacing = 24.0f;
    layout.padding.top = 20;
    layout.padding.bottom = 20;
    layout.childControlWidth = true;
    layout.childControlHeight = true;
    layout.childForceExpandHeight = false;
    ContentSizeFitter& fit = content.AddComponent<ContentSizeFitter>();
    fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll.content = &Rt(content);
    list.content = &content.transform();
    return list;
}
