// The error dialog; see ErrorModal.h.
#include "data/cloud/ErrorModal.h"

#include "data/cloud/ErrorButton.h"
#include "data/cloud/MenuClickSound.h"
#include "data/store/PlayerNotices.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Templates.h"
#include "platform/core/Transform.h"

// Runs one shared dialog for errors and player notices. Callers find it through Instance and hand
// showPanel a list of button entries; showPanel fills the texts, reuses or creates buttons for the
// entries and switches the content on. A press goes through a wrapper that hides the panel before
// running the entry's action. Update takes the same path for pending notices, but only while the
// panel is closed.
ErrorModal* ErrorModal::Instance()
{
    if (ErrorModal* cached = instance.Get())
        return cached;
    // A failed search leaves the reference empty, so the next call searches again.
    instance = FindObjectOfType<ErrorModal>();
    if (!instance)
        Log::Error("ErrorModal: the scene has no active error dialog (one is required)");
    return instance.Get();
}

void ErrorModal::ShowError(const std::string& text)
{
    if (!gameObject().activeInHierarchy()) {
        Log::Warning("ErrorModal: the dialog is not active; the error is only in the log: " + text);
        return;
    }
    showPanel({ErrorModalContent("", nullptr, Color(1.0f, 1.0f, 1.0f, 1.0f), 0)}, text, "error", 0);
}

void ErrorModal::showPanel(const std::vector<ErrorModalContent>& buttonsContent, const std::string& errorDescription,
                           const std::string& errorName, int /*imageId*/)
{
    transform().SetAsLastSibling();
    if (Text* title = diplayName.Get())
        title->text = errorName;
    if (Text* body = description.Get())
        body->text = errorDescription;
    GameObject* area = buttonArea.Get();
    for (size_t i = 0; i < buttonsContent.size() && area != nullptr; ++i) {
        // Read anew on each pass, because a button made in an earlier pass may have joined the
        // children. With two children and three entries, 0 and 1 are reused and only 2 is made
        // from the template.
        const std::vector<Transform*>& children = area->transform().Children();
        ErrorButton* button = nullptr;
        if (i < children.size()) {
            button = children[i]->gameObject().GetComponent<ErrorButton>();
        } else if (GameObject* made = Templates::Instantiate(buttonTemplate, &area->transform())) {
            button = made->GetComponent<ErrorButton>();
        }
        if (button == nullptr) {
            Log::Error("ErrorModal: button " + std::to_string(i) + " has no ErrorButton");
            continue;
        }
        const ErrorModalContent& entry = buttonsContent[i];
        Ref<ErrorModal> self(this);
        // Copied into the handler, since the entries may be a temporary list that is gone before
        // the press.
        std::function<void()> action = entry.buttonClickedAction;
        button->SetUpButton(
            entry.buttonText,
            [self, action] {
                // Hidden first, so an action that opens the dialog again is not undone by this
                // hide.
                if (ErrorModal* modal = self.Get())
                    modal->HidePanel();
                if (action)
                    action();
            },
            entry.color, entry.buttonImage);
    }
    if (GameObject* c = contentArea.Get())
        c->SetActive(true);
}

void ErrorModal::Close()
{
    MenuClickSound::Play();
    HidePanel();
}

void ErrorModal::HidePanel()
{
    if (GameObject* c = contentArea.Get())
        c->SetActive(false);
    if (GameObject* area = buttonArea.Get())
        for (ErrorButton* button : area->GetComponentsInChildren<ErrorButton>(true))
            button->HideButton();
}

bool ErrorModal::Showing() const
{
    const GameObject* c = contentArea.Get();
    return c != nullptr && c->activeSelf();
}

void ErrorModal::Update()
{
    // Next is not asked while the dialog is open, so a notice replaces neither an error nor the
    // notice before it.
    if (Showing() || !PlayerNotices::Pending())
        return;
    if (std::optional<std::string> notice = PlayerNotices::Next())
        showPanel({ErrorModalContent("OK", nullptr, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0)}, *notice, "your progress", 0);
}
