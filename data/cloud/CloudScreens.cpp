// Builders of the online screens' look; see CloudScreens.h.
#include "data/cloud/CloudScreens.h"

#include "data/cloud/ErrorButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace CloudScreens {
namespace {

// Builds the node trees of the online screens in code and returns the component that runs each
// one. Each builder spans a root over the slot or canvas it is given, adds the component there,
// creates the children with Node, Span and Label, and stores pointers to them in the component's
// fields. The modal, the loading panel and the score keep their visible part in a separate
// `content` node that starts inactive, while the root with the component stays active. The
// pointers do not own anything, so a child must not be destroyed while its component is still in
// use.
constexpr Color ink{0.16f, 0.18f, 0.28f, 1.0f};
constexpr Color card{0.97f, 0.96f, 0.93f, 1.0f};
constexpr Color dim{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color avatarBack{0.36f, 0.52f, 0.86f, 1.0f};

GameObject& Node(const std::string& name, Transform* parent)
{
    GameObject& go = GameObject::Create(name, parent);
    // Switched right at creation, because Rt casts without a check.
    go.UseTransform<RectTransform>();
    return go;
}

// The cast is unchecked, so it is valid only for objects whose transform has been made a
// RectTransform, as Node does.
RectTransform& Rt(GameObject& go) { return static_cast<RectTransform&>(go.transform()); }

// A rectangle spanning the anchors [min, max] of its parent, inset by `margin`.
GameObject& Span(const std::string& name, Transform* parent, Vector2 min, Vector2 max, float margin = 0.0f)
{
    GameObject& go = Node(name, parent);
    Rt(go).SetAnchors(min, max);
    Rt(go).SetOffsetMin({margin, margin});
    // The upper offset is negated because it is measured from the upper right anchor: a margin of
    // 24 leaves 24 free on each side. A negative margin makes the rectangle larger than its
    // anchors, as the blink frame of the score uses.
    Rt(go).SetOffsetMax({-margin, -margin});
    return go;
}

Text& Label(GameObject& go, const std::string& text, int size, TextAnchor align)
{
    Text& t = go.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.color = ink;
    // Labels do not catch taps, so a text lying over a button leaves the tap to the button. The
    // reference is returned so that callers can change the colour or store the pointer.
    t.raycastTarget = false;
    return t;
}

// Picture, busy indicator and frame of one entry, then its name and twist count.
void Entry(Transform* parent, Leaderboard& board, bool global)
{
    GameObject& frame = Span(global ? "imageGlobal" : "imageFriends", parent, {0.0f, 0.0f}, {0.0f, 1.0f}, 6.0f);
    // Both x anchors are 0, so the margin of 6 alone would give a width of -12. The explicit 88
    // replaces that, while the margin still trims the top and bottom.
    Rt(frame).SetSizeWithCurrentAnchors(0, 88.0f);
    Rt(frame).SetAnchoredPosition({50.0f, 0.0f});
    Image& backing = frame.AddComponent<Image>();
    backing.sprite = Sprite::Rounded(1000.0f);
    backing.color = avatarBack;
    backing.raycastTarget = false;
    GameObject& face = Span("picture", &frame.transform(), {0.0f, 0.0f}, {1.0f, 1.0f}, 4.0f);
    Image& picture = face.AddComponent<Image>();
    // Read while the entry is being built, so defaultImage must be set as soon as the component
    // has been added.
    picture.sprite = board.defaultImage;
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    GameObject& busy = Span(global ? "loadingGlobal" : "loadingFriends", parent, {0.0f, 0.0f}, {0.0f, 1.0f}, 24.0f);
    Rt(busy).SetSizeWithCurrentAnchors(0, 48.0f);
    Rt(busy).SetAnchoredPosition({50.0f, 0.0f});
    Image& spinner = busy.AddComponent<Image>();
    spinner.sprite = Sprite::Rounded(1000.0f);
    spinner.color = Color{0.42f, 0.45f, 0.56f, 1.0f};
    // Hidden from the start; it lies over the picture and would otherwise cover it with no request
    // running.
    busy.SetActive(false);
    GameObject& name = Span("name", parent, {0.0f, 0.5f}, {1.0f, 1.0f});
    // Keeps the text to the right of the picture, which takes up the left edge of the entry.
    Rt(name).SetOffsetMin({110.0f, 0.0f});
    GameObject& value = Span("twists", parent, {0.0f, 0.0f}, {1.0f, 0.5f});
    Rt(value).SetOffsetMin({110.0f, 0.0f});
    GameObject& caption = Span("caption", parent, {0.0f, 1.0f}, {1.0f, 1.0f});
    Rt(caption).SetOffsetMin({110.0f, 0.0f});
    // Both y anchors are 1, so the caption has no height of its own; the 26 gives it one and
    // places it above the entry's top edge. The space above the slot has to be free for it.
    Rt(caption).SetOffsetMax({0.0f, 26.0f});
    Label(caption, global ? "Best of all" : "Best of friends", 21, TextAnchor::LowerLeft).color =
        Color{0.42f, 0.45f, 0.56f, 1.0f};
    Text& nameText = Label(name, Leaderboard::noEntriesText, 30, TextAnchor::LowerLeft);
    Text& valueText = Label(value, "", 34, TextAnchor::UpperLeft);
    // One call fills only one set of fields, so BuildLeaderboard has to call Entry twice before
    // the board's pointers are complete.
    if (global) {
        board.globalImage = &picture, board.loadingGlobal = &busy, board.imageGlobal = &frame;
        board.globalName = &nameText, board.globalVal = &valueText;
    } else {
        board.fbImage = &picture, board.loadingFriends = &busy, board.imageFriends = &frame;
        board.fbName = &nameText, board.fbVal = &valueText;
    }
}

void RegisterButtonTemplate()
{
    // Templates are registered by name and outlast a single modal, so building a second modal must
    // not register the button again.
    if (Templates::Has(errorButtonTemplate))
        return;
    // The builder captures nothing, so it can still run after this function has returned.
    Templates::Register(errorButtonTemplate, [](GameObject& root) {
        // This root does not come from Node, so it gets its RectTransform here, before it is
        // sized.
        RectTransform& rt = root.UseTransform<RectTransform>();
        rt.SetSizeDelta({320.0f, 120.0f});
        Image& face = root.AddComponent<Image>();
        face.sprite = Sprite::Rounded(36.0f, 12.0f);
        ErrorButton& button = root.AddComponent<ErrorButton>();
        button.content = &root;
        button.button = &root.AddComponent<Button>();
        GameObject& picture = Span("picture", &root.transform(), {0.0f, 0.0f}, {1.0f, 1.0f}, 28.0f);
        Image& icon = picture.AddComponent<Image>();
        icon.raycastTarget = false;
        button.buttonImage = &icon;
        Sprite cross;
        cross.shape = SpriteShape::Icon;
        cross.icon = IconKind::Cross;
        // Copied from the cross, so both share the icon shape and differ only in the kind. In the
        // list the cross has index 0 and the check index 1.
        Sprite check = cross;
        check.icon = IconKind::Check;
        button.imageSprites = {cross, check};
        GameObject& label = Span("label", &root.transform(), {0.0f, 0.0f}, {1.0f, 1.0f});
        button.buttonText = &Label(label, "", 36, TextAnchor::MiddleCenter);
    });
}

}  // namespace

Leaderboard& BuildLeaderboard(Transform& slot)
{
    GameObject& root = Span("LeaderboardEntries", &slot, {0.0f, 0.0f}, {1.0f, 1.0f});
    Leaderboard& board = root.AddComponent<Leaderboard>();
    GameObject& global = Span("global", &root.transform(), {0.0f, 0.0f}, {0.5f, 1.0f});
    Entry(&global.transform(), board, true);
    GameObject& friends = Span("friends", &root.transform(), {0.5f, 0.0f}, {1.0f, 1.0f});
    Entry(&friends.transform(), board, false);
    // The friends' half starts hidden. Its place on the right stays reserved, so showing it
    // through contentFacebook does not move the global entry.
    friends.SetActive(false);
    board.contentFacebook = &friends;
    return board;
}

ErrorModal& BuildErrorModal(Transform& canvas)
{
    // Comes first, because the modal refers to its buttons only by the template's name, which must
    // be known before one is made.
    RegisterButtonTemplate();
    GameObject& root = Span("ErrorModal", &canvas, {0.0f, 0.0f}, {1.0f, 1.0f});
    ErrorModal& modal = root.AddComponent<ErrorModal>();
    GameObject& content = Span("content", &root.transform(), {0.0f, 0.0f}, {1.0f, 1.0f});
    content.AddComponent<Image>().color = dim;  // takes the taps meant for what lies below
    GameObject& box = Node("card", &content.transform());
    Rt(box).SetSizeDelta({880.0f, 620.0f});
    Image& face = box.AddComponent<Image>();
    face.sprite = Sprite::Rounded(48.0f);
    face.color = card;
    face.shadowColor = Color{0.0f, 0.0f, 0.0f, 0.35f};
    // Title, description and buttons split the card's height at 0.78 and 0.3 without overlapping;
    // moving one limit means moving its neighbour.
    GameObject& title = Span("title", &box.transform(), {0.0f, 0.78f}, {1.0f, 1.0f}, 24.0f);
    modal.diplayName = &Label(title, "error", 56, TextAnchor::MiddleCenter);
    GameObject& body = Span("description", &box.transform(), {0.0f, 0.3f}, {1.0f, 0.78f}, 48.0f);
    modal.description = &Label(body, "", 38, TextAnchor::MiddleCenter);
    // Most messages are a line or two; a notice naming a folder runs longer and must still fit.
    modal.description->resizeTextForBestFit = true;
    // Text shrinks from 38, the label's normal size, down to 20 at most, so short messages look
    // the same as without the fitting.
    modal.description->resizeTextMinSize = 20;
    modal.description->resizeTextMaxSize = 38;
    // The strip is 0.3 of 620, so 186 high, and 138 after both margins, enough for a button of
    // 120. Its width of 832 holds two buttons of 320 and the gap of 32, together 672; a third
    // would not fit at that size.
    GameObject& buttons = Span("buttons", &box.transform(), {0.0f, 0.0f}, {1.0f, 0.3f}, 24.0f);
    HorizontalLayoutGroup& row = buttons.AddComponent<HorizontalLayoutGroup>();
    row.spacing = 32.0f;
    row.childAlignment = TextAnchor::MiddleCenter;
    modal.buttonArea = &buttons;
    modal.buttonTemplate = errorButtonTemplate;
    modal.contentArea = &content;
    content.SetActive(false);
    return modal;
}

LoadingPanel& BuildLoadingPanel(Transform& canvas)
{
    GameObject& root = Span("LoadingPanel", &canvas, {0.0f, 0.0f}, {1.0f, 1.0f});
    LoadingPanel& panel = root.AddComponent<LoadingPanel>();
    GameObject& content = Span("content", &root.transform(), {0.0f, 0.0f}, {1.0f, 1.0f});
    content.AddComponent<Image>().color = dim;
    GameObject& dot = Node("busy", &content.transform());
    Rt(dot).SetSizeDelta({140.0f, 140.0f});
    Image& circle = dot.AddComponent<Image>();
    circle.sprite = Sprite::Rounded(1000.0f);
    circle.color = white;
    circle.type = Image::Type::Filled;
    circle.fillMethod = Image::FillMethod::Radial360;
    // Fills 270 of the 360 degrees, and the open quarter sets the indicator apart from a plain
    // disc.
    circle.fillAmount = 0.75f;
    panel.content = &content;
    content.SetActive(false);
    return panel;
}

MyScore& BuildMyScore(Transform& slot)
{
    GameObject& root = Span("MyScore", &slot, {0.0f, 0.0f}, {1.0f, 1.0f});
    MyScore& score = root.AddComponent<MyScore>();
    GameObject& content = Span("content", &root.transform(), {0.0f, 0.0f}, {1.0f, 1.0f});
    Image& bg = content.AddComponent<Image>();
    bg.sprite = Sprite::Rounded(32.0f);
    // The margin of -6 lets the glow reach 6 beyond the content on each side. Its corner radius of
    // 38 is the background's 32 plus those 6, so the rim keeps an even width around the corners;
    // change the three numbers together.
    GameObject& blink = Span("blink", &content.transform(), {0.0f, 0.0f}, {1.0f, 1.0f}, -6.0f);
    Image& glow = blink.AddComponent<Image>();
    glow.sprite = Sprite::Rounded(38.0f);
    glow.color = Color{1.0f, 0.9f, 0.4f, 0.5f};
    glow.raycastTarget = false;
    blink.SetActive(false);
    GameObject& twists = Span("twists", &content.transform(), {0.0f, 0.0f}, {0.5f, 1.0f}, 8.0f);
    GameObject& time = Span("time", &content.transform(), {0.5f, 0.0f}, {1.0f, 1.0f}, 8.0f);
    score.twsistScore = &Label(twists, "", 40, TextAnchor::MiddleCenter);
    score.timeScore = &Label(time, "", 40, TextAnchor::MiddleCenter);
    // The background's colour is not set here; the component gets the image and can colour it.
    score.bg = &bg;
    score.blink = &blink;
    score.content = &content;
    // Hidden last, once all the pointers are in place; showing `content` again does not bring up
    // the glow, which has its own switch.
    content.SetActive(false);
    return score;
}

}  // namespace CloudScreens
