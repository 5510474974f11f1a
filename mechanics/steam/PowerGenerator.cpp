// PowerGenerator: the chains, the elevators, the lamps and the hum.
#include "mechanics/steam/PowerGenerator.h"

#include "mechanics/steam/CableConnector.h"
#include "mechanics/steam/SteamElevator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Templates.h"
#include "platform/physics/Physics.h"
#include "play/CubeMotion.h"

void PowerGenerator::Start()
{
    elevators.assign(connectors.size(), Ref<SteamElevator>());
    // Subscribed a frame late, so every connector (subscribed on its first frame) has gone dark
    // before this check lights the live chains again.
    Invoke(0.0f, [this] {
        turnFinished = CubeMotion::OnTurnFinished.Subscribe([this] {
            // The slice has just landed: let the connectors' contacts catch up with it first.
            Physics::Simulate();
            CheckConnections();
        });
    });
    if (Transform* content = powerIndicatorContent.Get())
        for (int k = 0; k < connectionsRequired; ++k)
            if (GameObject* lamp = Templates::Instantiate(indicatorTemplate, content))
                lamps.emplace_back(lamp);
    Invoke(1.0f, [this] {
        Physics::Simulate();
        CheckConnections();
    });
}

void PowerGenerator::OnDisable() { turnFinished = Subscription(); }

void PowerGenerator::CheckConnections()
{
    if (elevators.size() != connectors.size())
        elevators.assign(connectors.size(), Ref<SteamElevator>());
    int longest = 0;
    for (size_t j = 0; j < connectors.size(); ++j) {
        CableConnector* outlet = connectors[j].Get();
        if (outlet == nullptr)
            continue;
        CableConnector* current = outlet->ConnectedTo(false);
        int links = 0;
        bool powered = false;
        bool first = true;
        // A chain cannot be longer than the connectors there are; the guard keeps a faulty
        // layout (two pieces touching in a ring) from hanging the level.
        for (int guard = 0; current != nullptr && guard < 1000; ++guard) {
            if (first) {
                outlet->ConnectedTo(true);
                first = false;
            }
            if (CableConnector* far = current->GetOutgoingConnection()) {
                current = far->ConnectedTo(true);
                links += 1;
                continue;
            }
            links += 1;
            if (current->GetConnectorType() == ConnectorType::Consumer && links >= connectionsRequired) {
                elevators[j] = current->ActivateConsumer();
                powered = true;
            }
            break;
        }
        if (!powered) {
            if (SteamElevator* e = elevators[j].Get())
                e->LostConnection();
            elevators[j] = nullptr;
        }
        longest = std::max(longest, links);
    }
    count = longest;
    AddPowerIndicator(count);
    if (AudioSource* hum = electricAudio.Get()) {
        if (count >= 1 && !hum->isPlaying())
            hum->Play();
        else if (count == 0)
            hum->Stop();
    }
}

void PowerGenerator::AddPowerIndicator(int connections)
{
    for (size_t k = 0; k < lamps.size() && static_cast<int>(k) < connectionsRequired; ++k) {
        GameObject* lamp = lamps[k].Get();
        if (lamp == nullptr || lamp->transform().childCount() == 0)
            continue;
        lamp->transform().GetChild(0)->gameObject().SetActive(static_cast<int>(k) < connections);
    }
}
