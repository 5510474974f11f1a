// The menu scene's builder.
#include "ui/MenuScene.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/HorizontalScrollSnap.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIInfiniteScroll.h"
#include "play/LevelBuilder.h"
#include "progression/CatalogueLoader.h"
#include "progression/ExperienceManager.h"
#include "progression/LevelManager.h"
#include "progression/ObjectiveManager.h"
#include "scenery/BackdropLayer.h"
#include "ui/BottomBar.h"
#include "ui/BottomBarButton.h"
#include "ui/CollectionList.h"
#include "ui/DebugMenu.h"
#include "ui/InLevelUi.h"
#include "ui/LevelPanel.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelScroller.h"
#include "ui/ObjectiveListUi.h"
#include "ui/PanelKeys.h"
#include "ui/PlanetMenuModels.h"
#include "ui/SelectedBlink.h"
#include "ui/SelectedLevelPanel.h"
#include "ui/Settings.h"
#include "ui/SettingsLinks.h"
#include "ui/UnlockPanel.h"
#include "ui/Widgets.h"

#include <filesystem>

namespace MenuScene {
namespace {
// The string lives in a function-local static, so it is constructed on first use and SetContentDir
// can be called at any point of the start-up. While it is empty, the default folder applies.
std::string& ContentOverride()
{
    static std::string dir;
    return dir;
}
// The folder is worked out on each call, so an override affects later reads and does not reload
// what is already in memory.
std::string ContentDir() { return ContentOverride().empty() ? LevelBuilder::ContentDir() : ContentOverride(); }

// The catalogue and the run-wide managers, when the start-up has not provided them.
void EnsureProgression(Scene& scene)
{
    // Each of the three is checked separately: one that already exists keeps its state, and only
    // the missing ones are made below. When all three exist, no file is read.
    const bool needCatalogue = LevelManager::missions == nullptr;
    const bool needObjectives = ObjectiveManager::Instance.Get() == nullptr;
    const bool needExperience = ExperienceManager::Instance.Get() == nullptr;
    if (!needCatalogue && !needObjectives && !needExperience)
        return;
    // One load serves all three. On failure none of them is installed, but Build still goes on to
    // create the pages, so page code has to cope with absent managers.
    Result<ProgressionContent> content = CatalogueLoader::LoadAll(ContentDir());
    if (!content) {
        Log::Error("Menu: the progression content cannot be read: " + content.error());
        return;
    }
    if (needCatalogue)
        LevelManager::SetMissions(std::make_shared<const Missions>(content->missions));
    if (needObjectives) {
        ObjectiveManager& om = scene.CreateObject("ObjectiveManager").AddComponent<ObjectiveManager>();
        om.objectives = content->objectives;
    }
    if (needExperience) {
        ExperienceManager& em = scene.CreateObject("ExperienceManager").AddComponent<ExperienceManager>();
        em.itemsToUnlock = content->items;
        em.expStages = content->expStages;
    }
}

// A missing file is a normal case and leaves the current links in place without a message. A file
// that exists but fails to load gives a warning, and the current links are replaced only after a
// successful load.
void LoadLinks()
{
    const std::string path = ContentDir() + "/settings/links.json";
    if (!std::filesystem::exists(path))
        return;
    Result<SettingsLinks> links = SettingsLinks::Load(path, SettingsLinks::Current());
    if (links)
        SettingsLinks::Current() = *links;
    else
        Log::Warning("Menu: " + links.error() + "; keeping the built-in addresses");
}

GameObject& Page(Transform* content, const std::string& name)
{
    GameObject& page = Widgets::Node(name, content);
    return page;
}

// Builds the planet menu and the level block area as siblings under one root and hands both to the
// LevelPanel.
void BuildLevelPage(Transform* page)
{
    using namespace Widgets;
    GameObject& root = Fill("LevelPanel", page);
    LevelPanel& panel = root.AddComponent<LevelPanel>();
    GameObject& menu = Fill("PlanetMenu", &root.transform());
    Label("Title", &Box("TitleBox", &menu.transform(), {0.5f, 1.0f}, {0.0f, -110.0f}, {1000.0f, 110.0f}).transform(),
          "Choose a planet", 64, TextAnchor::MiddleCenter, UiPalette::white);
    GameObject& view = Fill("Carousel", &menu.transform());
    // Lowers the top edge by 180 units, which leaves a strip for the title.
    Rt(view).SetOffsetMax({0.0f, -180.0f});
    // The image is fully transparent and draws nothing; it gives the carousel a surface that
    // catches drags starting between the cards.
    AddImage(view, Sprite::Box(), Color(0, 0, 0, 0), true);
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    // The carousel moves vertically only, across the direction of the page view around it. Looping
    // content has no end to stop at, hence the unrestricted movement.
    scroll.horizontal = false;
    scroll.inertia = false;
    scroll.movementType = ScrollRect::MovementType::Unrestricted;
    // Cards passing the title or the bottom bar are cut at the carousel's edges, not drawn under them.
    view.AddComponent<RectMask2D>();
    GameObject& content = Node("CarouselContent", &view.transform());
    // With both anchors on one point, the size delta is the size itself: 900 by 10 units, however
    // large the view is.
    Rt(content).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    Rt(content).SetSizeDelta({900.0f, 10.0f});
    Rt(content).SetAnchoredPosition({0.0f, 0.0f});
    scroll.content = &Rt(content);
    UIInfiniteScroll& loop = view.AddComponent<UIInfiniteScroll>();
    // The content has no cards yet at this point, so the loop must wait for an explicit
    // initialisation.
    loop.InitByUser = true;
    LevelScroller& scroller = view.AddComponent<LevelScroller>();
    scroller.content = &Rt(content);
    // Taken once, here, which is why EnsureProgression has to run before the pages are built.
    scroller.missions = LevelManager::missions;
    // The focused planet as a turning model, sliding to the next one as the focus moves.
    PlanetMenuModels::Build(&view.transform());
    // The title stays above the cards that pass behind it.
    menu.transform().GetChild(0)->SetAsLastSibling();
    panel.planetMenu = &menu;
    panel.blockArea = &LevelPanelBlock::Build(&root.transform());
}

void BuildBottomBar(Transform* canvas, HorizontalScrollSnap& snap)
{
    using namespace Widgets;
    // The buttons sit in a centred box of 1080 units, while the background is a separate object
    // stretched over the full canvas width. On a wide window the buttons therefore stay together.
    GameObject& bar = Box("BottomBar", canvas, {0.5f, 0.0f}, {0.0f, 0.0f}, {1080.0f, 220.0f}, {0.5f, 0.0f});
    GameObject& back = Fill("Background", canvas);
    Rt(back).SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    Rt(back).SetPivot({0.5f, 0.0f});
    Rt(back).SetSizeDelta({0.0f, 200.0f});
    Rt(back).SetAnchoredPosition({0.0f, 0.0f});
    AddImage(back, Sprite::Box(), UiPalette::bar, true);
    // The background was created after the bar and would be drawn over it. Taking over the bar's
    // sibling index puts it behind.
    back.transform().SetSiblingIndex(bar.transform().GetSiblingIndex());
    BottomBar& b = bar.AddComponent<BottomBar>();
    b.snap = &snap;
    HorizontalLayoutGroup& row = bar.AddComponent<HorizontalLayoutGroup>();
    row.childControlWidth = true;
    row.childControlHeight = true;
    // Without forced expansion the buttons keep their own widths and the row stays centred: five
    // buttons of 160 take 800 of the 1040 units between the paddings.
    row.childForceExpandWidth = false;
    row.childAlignment = TextAnchor::LowerCenter;
    row.padding.left = row.padding.right = 20;
    const std::pair<const char*, IconKind> pages[] = {{"LevelsButton", IconKind::Star},
                                                      {"CollectionButton", IconKind::User},
                                                      {"ObjectivesButton", IconKind::Check},
                                                      {"SettingsButton", IconKind::Gear},
                                                      {"DebugButton", IconKind::Bars}};
    for (const auto& [name, icon] : pages) {
        // The developer button is left out under the same condition as its page in Build; the two
        // checks must stay in step.
        if (icon == IconKind::Bars && !showDeveloperPage)
            continue;
        GameObject& button = Node(name, &bar.transform());
        Image& background = AddImage(button, Sprite::Rounded(50.0f, 10.0f), Color(1, 1, 1, 0.06f), true);
        BottomBarButton& bb = button.AddComponent<BottomBarButton>();
        LayoutElement& le = button.AddComponent<LayoutElement>();
        // Equal minimum and preferred widths keep the row from squeezing a button below 160. The
        // element is also handed to the button component below.
        le.minWidth = le.preferredWidth = 160.0f;
        le.preferredHeight = 200.0f;
        GameObject& iconObject = Fill("Icon", &button.transform(), 40.0f);
        // The glyph keeps a margin inside the icon's rectangle, so the grown icon of the selected
        // page stays inside its button.
        GameObject& glyph = Node("Glyph", &iconObject.transform());
        // On a button of 160 by 200 the icon's rectangle is 80 by 120 after its inset of 40, and
        // the glyph takes 64 by 96 of it.
        Rt(glyph).SetAnchors({0.1f, 0.1f}, {0.9f, 0.9f});
        Rt(glyph).SetSizeDelta({0.0f, 0.0f});
        Image& ic = AddImage(glyph, Sprite::Icon(icon), bb.iconColorNotSelected);
        GameObject& effect = Fill("Selected", &button.transform(), 0.0f);
        AddImage(effect, Sprite::Rounded(50.0f), Color(0.45f, 0.60f, 1.0f, 0.22f));
        // First among the siblings, so the highlight is drawn behind the icon.
        effect.transform().SetAsFirstSibling();
        effect.SetActive(false);
        // The frame: a gold glow a little larger than the button, invisible until the button is
        // selected, then breathing softly.
        GameObject& frameObject = Fill("Frame", &button.transform(), -6.0f);
        Image& frame = AddImage(frameObject, Sprite::Rounded(56.0f, 10.0f), Color(1.0f, 0.82f, 0.3f, 0.0f));
        // This move comes after the highlight's own, so the frame ends up behind both: frame,
        // highlight, icon.
        frameObject.transform().SetAsFirstSibling();
        SelectedBlink& blink = frameObject.AddComponent<SelectedBlink>();
        blink.target = &frame;
        blink.minAlpha = 0.06f;
        blink.maxAlpha = 0.24f;
        // The blink starts disabled, and the frame's own alpha is 0, so nothing glows until the
        // blink is enabled.
        blink.SetEnabled(false);
        // The selected page's marker: a short gold bar along the button's top edge.
        GameObject& arrows = Box("Arrows", &button.transform(), {0.5f, 1.0f}, {0.0f, -8.0f}, {90.0f, 12.0f});
        AddImage(arrows, Sprite::Rounded(6.0f), UiPalette::gold);
        Button& tap = button.AddComponent<Button>();
        // The lambda refers to the component itself, not to a variable of the loop, so each button
        // keeps its own target after the loop has moved on.
        tap.onClick.AddListener([&bb] { bb.Selected(false); });
        bb.icon = &ic;
        bb.background = &background;
        bb.frame = &frame;
        bb.selectedBlink = &blink;
        bb.iconRect = &Rt(iconObject);
        bb.layout = &le;
        bb.effectSelected = &effect;
        bb.arrows = &arrows;
        bb.iconSelected = Sprite::Icon(icon);
        bb.frameSelected = Sprite::Rounded(50.0f, 10.0f);
        bb.backgroundSelected = Sprite::Rounded(50.0f, 10.0f);
        if (icon == IconKind::Star) {
            // On a level map the levels button turns into the way back to the planets.
            bb.iconSelectedAlternative = Sprite::Icon(IconKind::ArrowLeft);
            bb.hasAlternative = true;
            // The page is looked up on each call instead of being captured, so a page that is gone
            // simply means no alternative icon.
            bb.alternativeWanted = [] {
                const LevelPanel* page = LevelPanel::instance.Get();
                return page != nullptr && page->MapShowing();
            };
            bb.ActionOnSelectedClickedEvent.AddListener([] {
                if (BottomBar* owner = BottomBar::Instance())
                    owner->ShowPlanetMenu();
            });
        }
        if (icon == IconKind::User) {
            GameObject& badge = Box("NewBadge", &button.transform(), {1.0f, 1.0f}, {-30.0f, -30.0f}, {40.0f, 40.0f});
            AddImage(badge, Sprite::Circle(), UiPalette::coral);
            badge.SetActive(false);
            // One badge object stands behind both references, so switching either of them switches
            // the same dot.
            b.SuitHighlightIcon = &badge;
            b.ShipHighlightIcon = &badge;
        }
    }
}
}  // namespace

// Call this before the menu is built: the catalogue and the links are read at the start of Build.
void SetContentDir(const std::string& dir) { ContentOverride() = dir; }

// Progression and links come first because the page builders read them. The canvas is then filled
// from back to front, as later siblings are drawn over earlier ones: backdrop, pages, bottom bar,
// and finally the panels.
void Build(Scene& scene)
{
    using namespace Widgets;
    EnsureProgression(scene);
    LoadLinks();
    GameObject& canvas = MakeCanvas(scene, "MenuCanvas", 0);
    // The planets' skies behind every page; the level page picks and cross-fades the planet.
    BackdropLayer::Build(canvas.transform());

    GameObject& pages = Fill("Pages", &canvas.transform());
    // The pages end 200 units above the bottom edge, which is the height of the bar's background.
    Rt(pages).SetOffsetMin({0.0f, 200.0f});
    ScrollRect& scroll = pages.AddComponent<ScrollRect>();
    // Pages move sideways only, and inertia is off so that the snapping alone decides where they
    // come to rest.
    scroll.vertical = false;
    scroll.inertia = false;
    GameObject& content = Fill("PagesContent", &pages.transform());
    scroll.content = &Rt(content);
    HorizontalScrollSnap& snap = pages.AddComponent<HorizontalScrollSnap>();
    snap.screensContainer = &Rt(content);
    // The pages are created in the same order as the buttons in BuildBottomBar: levels,
    // collection, objectives, settings, developer page. A new page needs its button at the same
    // position there.
    BuildLevelPage(&Page(&content.transform(), "LevelsPage").transform());
    CollectionList::Build(&Page(&content.transform(), "CollectionPage").transform());
    ObjectiveListUi::Build(&Page(&content.transform(), "ObjectivesPage").transform());
    Settings::Build(&Page(&content.transform(), "SettingsPage").transform());
    // The cheats' page is for developers only (the game started with --developer).
    if (showDeveloperPage)
        DebugMenu::Build(&Page(&content.transform(), "DebugPage").transform());

    // The bar needs the snap component, and it comes after the pages so that it is drawn over
    // them.
    BuildBottomBar(&canvas.transform(), snap);
    SelectedLevelPanel::Build(&canvas.transform());
    UnlockPanel::Build(&canvas.transform());
    PanelKeys::Build(&canvas.transform());
}

void Register()
{
    // Registering builds nothing yet. Build runs when the scene is loaded, so showDeveloperPage
    // and the content folder can still be set after this call.
    SceneManager::RegisterScene(name, [](Scene& scene) { Build(scene); });
    InLevelUi::Install();
}

}  // namespace MenuScene
