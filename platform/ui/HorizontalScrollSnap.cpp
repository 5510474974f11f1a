// HorizontalScrollSnap: page layout, the glide and the swipe decision.
#include "platform/ui/HorizontalScrollSnap.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

// Moves a row of pages by the container's anchored x, where page n rests at -n view widths.
// GoToScreen only picks the page and starts a glide; LateUpdate then carries the container there
// over the following frames. Starting a drag stops the glide, and ending it picks a page and goes
// through GoToScreen again. The container, page count and width are looked up afresh, so
// LateUpdate can notice a resized view or a changed number of pages and lay them out before
// moving.
RectTransform* HorizontalScrollSnap::Container() const
{
    if (RectTransform* c = screensContainer.Get())
        return c;
    if (ScrollRect* s = gameObject().GetComponent<ScrollRect>())
        return s->content.Get();
    return nullptr;
}

RectTransform* HorizontalScrollSnap::View() const
{
    if (ScrollRect* s = gameObject().GetComponent<ScrollRect>(); s != nullptr && s->viewport.Get() != nullptr)
        return s->viewport.Get();
    return dynamic_cast<RectTransform*>(&transform());
}

int HorizontalScrollSnap::pageCount() const
{
    int count = 0;
    if (RectTransform* c = Container())
        for (Transform* t : c->Children())
            count += t->gameObject().activeSelf() ? 1 : 0;
    return count;
}

float HorizontalScrollSnap::PageWidth() const
{
    RectTransform* view = View();
    return view != nullptr ? view->rect().width : 0.0f;
}

// With pages 400 wide, page 2 rests at x = -800: the content moves left to show later pages.
float HorizontalScrollSnap::PageX(int page) const { return -float(page) * PageWidth(); }

void HorizontalScrollSnap::DistributePages()
{
    RectTransform* c = Container();
    if (c == nullptr)
        return;
    const float width = PageWidth();
    int index = 0;
    for (Transform* t : c->Children()) {
        auto* page = dynamic_cast<RectTransform*>(t);
        // An inactive page takes no slot, so the pages after it close the gap.
        if (page == nullptr || !page->gameObject().activeSelf())
            continue;
        // Anchored to the left edge and stretched vertically, so the size delta is the width on x
        // and, at 0, the full parent height on y.
        page->SetAnchors(Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f));
        page->SetPivot(Vector2(0.5f));
        page->SetSizeDelta(Vector2(width, 0.0f));
        // The pivot is the page's middle: at width 400 the pages are centred on 200, 600 and 1000.
        page->SetAnchoredPosition(Vector2(width * (float(index) + 0.5f), 0.0f));
        ++index;
    }
    // The container starts at the view's left edge and is as wide as all pages together.
    const float x = c->anchoredPosition().x;
    c->SetAnchors(Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f));
    c->SetPivot(Vector2(0.0f, 0.5f));
    c->SetSizeDelta(Vector2(width * float(index), 0.0f));
    // The x read above is put back, so a new layout keeps the scroll offset, even in the middle of
    // a glide.
    c->SetAnchoredPosition(Vector2(x, 0.0f));
    laidOutCount = index;
    laidOutWidth = width;
}

void HorizontalScrollSnap::Start()
{
    if (ScrollRect* s = gameObject().GetComponent<ScrollRect>()) {
        // Snapping replaces the free glide.
        s->inertia = false;
        s->horizontal = true;
        s->vertical = false;
    }
    DistributePages();
    // With no pages the upper bound stays 0, since std::clamp needs its low bound not to exceed
    // the high one.
    currentPage = std::clamp(startingScreen, 0, std::max(pageCount() - 1, 0));
    if (RectTransform* c = Container())
        c->SetAnchoredPosition(Vector2(PageX(currentPage), c->anchoredPosition().y));
}

void HorizontalScrollSnap::GoToScreen(int page)
{
    const int count = pageCount();
    if (count == 0)
        return;
    page = std::clamp(page, 0, count - 1);
    // The start event fires while CurrentPage() still gives the old page. Going to the current
    // page fires neither event but still glides, which brings a short drag back to rest.
    if (page != currentPage) {
        OnSelectionChangeStartEvent.Invoke();
        currentPage = page;
        OnSelectionPageChangedEvent.Invoke(currentPage);
    }
    lerping = true;
}

void HorizontalScrollSnap::LateUpdate()
{
    RectTransform* c = Container();
    if (c == nullptr)
        return;
    if (pageCount() != laidOutCount || std::fabs(PageWidth() - laidOutWidth) > 0.01f) {
        DistributePages();
        // During a glide the position is left alone, as the step below already heads for the
        // target at the new width.
        if (!lerping)
            c->SetAnchoredPosition(Vector2(PageX(currentPage), c->anchoredPosition().y));
    }
    if (!lerping)
        return;
    const float target = PageX(currentPage);
    Vector2 position = c->anchoredPosition();
    // At speed 7.5 a frame of 1/60 s covers 0.125 of the remaining distance. The cap makes a very
    // long frame land on the page instead of overshooting it.
    const float t = std::min(transitionSpeed * Time::unscaledDeltaTime, 1.0f);
    position.x += (target - position.x) * t;
    // Each step covers only a fraction of what is left, so the last half unit is closed in one
    // jump to let the glide end.
    if (std::fabs(position.x - target) < 0.5f) {
        position.x = target;
        lerping = false;
    }
    c->SetAnchoredPosition(position);
    // Invoked after the position is set and lerping is off, so a listener sees the page at rest
    // and can start another glide.
    if (!lerping)
        OnSelectionChangeEndEvent.Invoke(currentPage);
}

void HorizontalScrollSnap::OnBeginDrag(PointerEventData& /*data*/)
{
    lerping = false;
    if (RectTransform* c = Container())
        dragStartX = c->anchoredPosition().x;
    dragStartPage = currentPage;
}

void HorizontalScrollSnap::OnEndDrag(PointerEventData& /*data*/)
{
    RectTransform* c = Container();
    const float width = PageWidth();
    if (c == nullptr || width <= 0.0f)
        return;
    const float x = c->anchoredPosition().x;
    const float moved = x - dragStartX;
    // At width 400, x = -650 gives 1.625, which rounds to page 2.
    int target = int(std::lround(-x / width));
    // A fast swipe counts from the page where the drag began, so a long drag still turns one page.
    // Past either end, GoToScreen clamps the result.
    if (useFastSwipe && std::fabs(moved) > fastSwipeThreshold) {
        // Content moving left shows the next page.
        target = moved < 0.0f ? dragStartPage + 1 : dragStartPage - 1;
    }
    GoToScreen(target);
}
