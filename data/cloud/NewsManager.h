// The news panel: one news item at a time (text, picture, an optional button that opens one of
// four panels), marked read in the store's news list when closed or followed.
#pragma once
#include "data/cloud/NewsObject.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <optional>

class NewsManager : public Behaviour {
public:
    Ref<Text> message;
    Ref<Image> image;
    Ref<GameObject> button;
    Ref<GameObject> content;
    int goTo = 0;
    std::optional<NewsObject> tmpNewsOb;
    // The panels the button opens for action codes 1 to 4.
    std::array<Ref<GameObject>, 4> panels;

    void StartGenerate(const NewsObject& no);
    void GoToButton();
    void CloseButton();

private:
    int generation = 0;
};
