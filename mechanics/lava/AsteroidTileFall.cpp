// AsteroidTileFall: the tile breaks away behind the astronaut.
#include "mechanics/lava/AsteroidTileFall.h"

#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "play/DeviceMoments.h"

void AsteroidTileFall::OnTriggerExit(Collider& other)
{
    if (other.gameObject().CompareTag("Player"))
        StartRoutine(Drop());
}

Routine AsteroidTileFall::Drop()
{
    co_await Wait::Seconds(dropDelay);
    auto standingOnIt = [this] {
        Transform* first = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
        return first != nullptr && first->CompareTag("Player");
    };
    while (standingOnIt())
        co_await Wait::NextFrame();
    if (broken)
        co_return;  // an earlier exit's drop has already broken it
    broken = true;
    Templates::Instantiate(brokenTile, transform().position(), transform().rotation(), transform().parent());
    Destroy(gameObject());
    if (transform().childCount() > 1)
        transform().GetChild(1)->gameObject().SetActive(false);
    // The tile's road went with it.
    NavMesh::MarkDirty();
    DeviceMoments::Note();  // the broken tile falling away makes the replay's device picture
}
