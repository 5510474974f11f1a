// The error dialog (one per scene that shows errors): a title, a text and a row of buttons made
// from a template as needed; pressing a button hides the dialog, then runs the button's action.
// When it is free it also tells the player what went wrong with the game's own files
// (PlayerNotices), each notice with one button that closes it.
#pragma once
#include "data/cloud/ErrorModalContent.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "play/Panels.h"

#include <string>
#include <vector>

// A level finds it as its Panels::ErrorPanel (a level file that cannot be played).
class ErrorModal : public Behaviour, public Panels::ErrorPanel {
public:
    ErrorModal() { Panels::Register<Panels::ErrorPanel>(*this); }

    Ref<GameObject> contentArea;
    Ref<GameObject> buttonArea;
    Ref<Text> diplayName;
    Ref<Text> description;
    // The template a new button is made from; its root carries an ErrorButton.
    std::string buttonTemplate;
    static inline Ref<ErrorModal> instance;

    // The cached dialog, else the first active one in the loaded scenes; null (with an error)
    // when the scene has none.
    static ErrorModal* Instance();
    // imageId is carried for the dialog's look and not used.
    void showPanel(const std::vector<ErrorModalContent>& buttonsContent, const std::string& errorDescription,
                   const std::string& errorName, int imageId);
    // The text with one button, which closes the dialog; only an active dialog can show it.
    void ShowError(const std::string& text) override;
    void Close();
    void HidePanel();
    bool Showing() const;

    // While no error is shown, shows the player's notices about the game's files, one at a time.
    void Update() override;
};
