// UIInfiniteScroll: measuring the loop and moving items across its ends.
#include "platform/ui/UIInfiniteScroll.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

// Makes a finite row of items behave as a ring. Init takes over the scroll view's content and
// measures the loop from the items' positions, so the items must be in place before it runs; Start
// calls it unless InitByUser is set. LateUpdate then moves items by whole loop lengths to keep
// them near the view's centre. Content, View and Items look everything up afresh on each call, so
// no pointers are held between frames.
RectTransform* UIInfiniteScroll::Content() const
{
    if (ScrollRect* s = gameObject().GetComponent<ScrollRect>())
        return s->content.Get();
    return nullptr;
}

RectTransform* UIInfiniteScroll::View() const
{
    if (ScrollRect* s = gameObject().GetComponent<ScrollRect>(); s != nullptr && s->viewport.Get() != nullptr)
        return s->viewport.Get();
    return dynamic_cast<RectTransform*>(&transform());
}

// Inactive children count neither for the length nor for wrapping. If the set of active items
// changes, the length stays as measured until Init runs again.
std::vector<RectTransform*> UIInfiniteScroll::Items() const
{
    std::vector<RectTransform*> items;
    if (RectTransform* c = Content())
        for (Transform* t : c->Children())
            if (auto* rt = dynamic_cast<RectTransform*>(t); rt != nullptr && rt->gameObject().activeSelf())
                items.push_back(rt);
    return items;
}

void UIInfiniteScroll::Start()
{
    if (!InitByUser)
        Init();
}

void UIInfiniteScroll::Init()
{
    ScrollRect* scroll = gameObject().GetComponent<ScrollRect>();
    RectTransform* content = Content();
    if (scroll == nullptr || content == nullptr)
        return;
    // A view that scrolls both ways wraps vertically.
    loopAxis = scroll->vertical ? 1 : 0;
    for (HorizontalOrVerticalLayoutGroup* g : content->gameObject().GetComponents<HorizontalOrVerticalLayoutGroup>())
        g->SetEnabled(false);
    for (ContentSizeFitter* f : content->gameObject().GetComponents<ContentSizeFitter>())
        f->SetEnabled(false);
    // The content has no end any more.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    const auto items = Items();
    length = 0.0f;
    if (items.size() >= 2) {
        float lo = 1e30f, hi = -1e30f;
        for (RectTransform* item : items) {
            lo = std::min(lo, item->anchoredPosition()[loopAxis]);
            hi = std::max(hi, item->anchoredPosition()[loopAxis]);
        }
        // Evenly spaced items: the loop is one step longer than first-to-last.
        const float step = (hi - lo) / float(items.size() - 1);
        // Items at 0, 100, 200 and 300 have a step of 100 and a loop of 400, so the last item is
        // followed by the first at the same spacing.
        length = step * float(items.size());
    }
    // Fewer than two items, or items all in one place, leave the length at 0. LateUpdate must not
    // run then, as its loops would never end.
    initialized = length > 0.0f;
}

void UIInfiniteScroll::LateUpdate()
{
    if (!initialized)
        return;
    RectTransform* view = View();
    if (view == nullptr)
        return;
    const Rect v = view->rect();
    const float viewCenter = loopAxis == 0 ? v.x + v.width * 0.5f : v.y + v.height * 0.5f;
    for (RectTransform* item : Items()) {
        // The item's pivot in the view's space, against the view's centre.
        const Vector3 local = view->InverseTransformPoint(item->TransformPoint(Vector3(0.0f)));
        float offset = local[loopAxis] - viewCenter;
        float shift = 0.0f;
        // Loops so that a jump of several lengths is undone in one frame: with a length of 400, an
        // offset of 950 becomes 150 and the shift -800.
        while (offset > length * 0.5f) {
            offset -= length;
            shift -= length;
        }
        while (offset < -length * 0.5f) {
            offset += length;
            shift += length;
        }
        if (shift != 0.0f) {
            Vector2 p = item->anchoredPosition();
            // The shift was measured in the view's space and is added in the content's units, so
            // the two must share one scale.
            p[loopAxis] += shift;
            item->SetAnchoredPosition(p);
        }
    }
}
