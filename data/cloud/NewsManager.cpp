// The news panel; see NewsManager.h.
#include "data/cloud/NewsManager.h"

#include "data/cloud/WebPicture.h"
#include "data/store/SaveManager.h"
#include "platform/core/Log.h"

void NewsManager::StartGenerate(const NewsObject& no)
{
    tmpNewsOb = no;
    goTo = no.button;
    // An item without an action shows no button (one left from an earlier item would do nothing).
    if (GameObject* b = button.Get())
        b->SetActive(no.button != 0);
    if (Text* m = message.Get())
        m->text = no.text;
    const int mine = ++generation;
    Ref<NewsManager> self(this);
    // The panel opens when the picture request ends, whether the picture came or not.
    WebPicture::Fetch(no.img, [self, mine](Result<PictureTexture> picture) {
        NewsManager* panel = self.Get();
        if (panel == nullptr || panel->generation != mine)
            return;
        if (picture) {
            if (Image* i = panel->image.Get())
                i->sprite.texture = picture.value();
        } else {
            Log::Warning("news picture: " + picture.error());
        }
        if (GameObject* c = panel->content.Get())
            c->SetActive(true);
    });
}

void NewsManager::GoToButton()
{
    if (tmpNewsOb.has_value())
        SaveManager::MarkNewsRead(tmpNewsOb->id);
    if (GameObject* c = content.Get())
        c->SetActive(false);
    if (goTo >= 1 && goTo <= 4)
        if (GameObject* panel = panels[static_cast<size_t>(goTo - 1)].Get())
            panel->SetActive(true);
}

void NewsManager::CloseButton()
{
    ++generation;  // a picture still on its way no longer opens the panel
    if (tmpNewsOb.has_value())
        SaveManager::MarkNewsRead(tmpNewsOb->id);
    if (GameObject* c = content.Get())
        c->SetActive(false);
}
