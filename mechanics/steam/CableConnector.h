// CableConnector: one end of a cable piece, one outlet of the generator or an elevator's socket.
// It sits on a side of its tile and knows what touches it (trigger contacts with the connector
// across that edge); a cable end also knows the other end of its piece. The generator walks the
// chains through these after every twist and lights the live ones.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class SteamElevator;

enum class ConnectorType : uint8_t { Cable = 0, Generator = 1, Consumer = 2 };

class CableConnector : public Behaviour {
public:
    ConnectorType type = ConnectorType::Cable;
    Ref<CableConnector> outgoingConnection;  // cable ends: the piece's other end
    Ref<CableConnector> connectedTo;         // what touches this connector now
    Ref<GameObject> visuals;                 // the lit look, shown while in a live chain
    Ref<GameObject> sparks;

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Lights the connector first when asked; what touches it.
    CableConnector* ConnectedTo(bool activateVisuals);
    CableConnector* GetOutgoingConnection() const { return outgoingConnection.Get(); }
    ConnectorType GetConnectorType() const { return type; }
    // A socket raises its elevator (the SteamElevator on it or above it) and names it.
    SteamElevator* ActivateConsumer();
    // Dark again until the generator's next check lights the live chains.
    void CheckConnection();

private:
    Subscription turnFinished;
    static CableConnector* Of(Collider& other);
};
