// HorizontalScrollSnap: a row of full-width pages in a horizontal ScrollRect that always comes
// to rest on one page (the menu's pages). A drag past fastSwipeThreshold turns one page; a
// shorter one settles on the nearest. GoToScreen glides to a page in code.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

class RectTransform;
class ScrollRect;

class HorizontalScrollSnap : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
public:
    // The pages' parent; the scroll rect's content when unset.
    Ref<RectTransform> screensContainer;
    int startingScreen = 0;
    float transitionSpeed = 7.5f;  // fraction of the way per second (exponential glide)
    bool useFastSwipe = true;
    float fastSwipeThreshold = 100.0f;  // canvas units of drag that turn a page

    UIEvent<> OnSelectionChangeStartEvent;
    UIEvent<int> OnSelectionPageChangedEvent;
    UIEvent<int> OnSelectionChangeEndEvent;

    int CurrentPage() const { return currentPage; }
    int pageCount() const;
    bool isMoving() const { return lerping; }
    void GoToScreen(int page);
    void NextScreen() { GoToScreen(currentPage + 1); }
    void PreviousScreen() { GoToScreen(currentPage - 1); }
    // Lays the pages out again (after adding or removing one).
    void DistributePages();

    void Start() override;
    void LateUpdate() override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

private:
    RectTransform* Container() const;
    RectTransform* View() const;
    float PageWidth() const;
    float PageX(int page) const;

    int currentPage = 0;
    bool lerping = false;
    float dragStartX = 0.0f;
    int dragStartPage = 0;
    int laidOutCount = -1;
    float laidOutWidth = -1.0f;
};
