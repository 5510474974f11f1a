// CableConnector: touch by trigger contact, lit by the generator.
#include "mechanics/steam/CableConnector.h"

#include "mechanics/steam/SteamElevator.h"
#include "platform/physics/Collider.h"
#include "play/CubeMotion.h"

// Keeps one touching partner per connector from trigger contacts, and goes dark whenever a twist
// finishes or that partner leaves. The generator's check must run after this darkening, since it
// relights live chains through ConnectedTo and ends them at a socket with ActivateConsumer.
void CableConnector::Start()
{
    turnFinished = CubeMotion::OnTurnFinished.Subscribe([this] { CheckConnection(); });
}

void CableConnector::OnDisable() { turnFinished = Subscription(); }

CableConnector* CableConnector::Of(Collider& other) { return other.gameObject().GetComponent<CableConnector>(); }

void CableConnector::OnTriggerEnter(Collider& other)
{
    // The first contact holds until it ends; a second one meanwhile is ignored.
    if (connectedTo.Get() != nullptr)
        return;
    CableConnector* touching = Of(other);
    if (touching != nullptr && touching != this)
        connectedTo = touching;
}

void CableConnector::OnTriggerExit(Collider& other)
{
    CableConnector* leaving = Of(other);
    // Only the stored partner's exit breaks the link, so a passing connector cannot cut it.
    if (leaving == nullptr || leaving != connectedTo.Get())
        return;
    connectedTo = nullptr;
    CheckConnection();
}

CableConnector* CableConnector::ConnectedTo(bool activateVisuals)
{
    // The generator probes its outlet with false first and lights it only once something is found
    // touching it.
    if (activateVisuals) {
        if (GameObject* s = sparks.Get())
            s->SetActive(true);
        if (GameObject* v = visuals.Get())
            v->SetActive(true);
    }
    return connectedTo.Get();
}

SteamElevator* CableConnector::ActivateConsumer()
{
    if (type != ConnectorType::Consumer)
        return nullptr;
    SteamElevator* elevator = GetComponentInParent<SteamElevator>();
    if (elevator != nullptr)
        elevator->TriggerElevator();
    // The generator keeps this result so it can tell the elevator later that its connection is
    // lost.
    return elevator;
}

void CableConnector::CheckConnection()
{
    if (GameObject* v = visuals.Get())
        v->SetActive(false);
    if (GameObject* s = sparks.Get())
        s->SetActive(false);
}
