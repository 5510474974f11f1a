// Backend error handling; see ErrorMessages.h.
#include "data/cloud/ErrorMessages.h"

#include "data/cloud/ErrorModal.h"
#include "data/cloud/LoadingPanel.h"
#include "data/cloud/PlayFabBackend.h"
#include "data/cloud/PlayFabLogin.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Device.h"

namespace {

// Turns backend failures into one of two outcomes: a forced login from the Start scene, or a
// dialog whose button quits. Both error types are reduced to a code and a message and go through
// Handle, which picks the outcome and then hides the loading panel. The generic dialogs open
// directly and do not touch the loading panel. Install connects the store backend and has to run
// before that backend's errors can arrive here.
constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};

void QuitDialog(const std::string& text)
{
    if (ErrorModal* modal = ErrorModal::Instance())
        modal->showPanel({ErrorModalContent(
                             "", [] { Device::Quit(); }, white, 0)},
                         text, "error", 0);
}

void HideLoading()
{
    if (LoadingPanel* panel = LoadingPanel::Instance())
        panel->Hide();
}

void Handle(int code, const std::string& message)
{
    Log::Warning(message);
    // The service's answer to a missing or expired ticket (either code, see the wire notes).
    if (code == static_cast<int>(wire::ErrorCode::NotAuthenticated) ||
        code == static_cast<int>(wire::ErrorCode::InvalidSessionTicket)) {
        Log::Info("fail not authenticated");
        // Requested before the scene change, so the request already stands when Start runs.
        PlayFabLogin::ForceRelogin(true);
        SceneManager::LoadScene("Start");
    } else if (code == static_cast<int>(wire::ErrorCode::ServiceUnavailable)) {
        Log::Info("sync fail no internet");
        QuitDialog(ErrorMessages::noInternetText);
    } else {
        Log::Info("fail default");
        QuitDialog(ErrorMessages::defaultText);
    }
    HideLoading();
}

}  // namespace

void ErrorMessages::PlayfabError(const PlayFabError& error) { Handle(error.code(), error.errorMessage); }
void ErrorMessages::PlayfabError(const BackendError& error) { Handle(error.code, error.errorMessage); }

void ErrorMessages::GenericError()
{
    QuitDialog(defaultText);
    Log::Info("fail default");
}

// Without a dialog in the scene nothing is shown and onWindowClose does not run.
void ErrorMessages::GenericError(const std::string& text, std::function<void()> onWindowClose)
{
    if (ErrorModal* modal = ErrorModal::Instance()) {
        Ref<ErrorModal> self(modal);
        modal->showPanel({ErrorModalContent(
                             "",
                             [self, onWindowClose] {
                                 // The press handler made by showPanel has already hidden the
                                 // dialog; Close hides it again without further effect and adds
                                 // the click sound.
                                 if (ErrorModal* m = self.Get())
                                     m->Close();
                                 if (onWindowClose)
                                     onWindowClose();
                             },
                             white, 0)},
                         text, "error", 0);
    }
    Log::Info("fail default");
}

void ErrorMessages::Install()
{
    PlayFabBackend::errorHandler = [](const PlayFabError& error) { ErrorMessages::PlayfabError(error); };
}
