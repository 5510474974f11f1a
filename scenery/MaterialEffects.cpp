// The material and texture animations.
#include "scenery/MaterialEffects.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"

namespace {
// Animates renderers through their materials: swapped slots, emission colours and texture offsets.
// MaterialPS answers the player's trigger events and keeps one Fade routine at a time, while
// MaterialControl works from a timer each frame and the last two classes run endless routines
// begun in Start. Colours and offsets are written to the material itself, so renderers sharing it
// change together.
bool IsPlayer(const Collider& c)
{
    if (c.gameObject().CompareTag("Player"))
        return true;
    const Rigidbody* body = c.attachedRigidbody();
    return body != nullptr && body->gameObject().CompareTag("Player");
}
}  // namespace

void MaterialPS::Start()
{
    if (rend.Get() == nullptr)
        rend = GetComponent<Renderer>();
    if (ParticleSystem* p = particles.Get())
        p->Stop();
}

void MaterialPS::OnTriggerEnter(Collider& other)
{
    if (!IsPlayer(other) || materials.size() < 2)
        return;
    if (Renderer* r = rend.Get())
        r->SetSharedMaterial(materials[1]);
    // An earlier fade-out must end first: it would go on writing the emission and finally put
    // material 0 back under the player.
    StopRoutine(fading);
    fading = StartRoutine(Fade(0.0f, 1.5f, false));
    if (ParticleSystem* p = particles.Get()) {
        p->Stop(true);
        p->Play();
    }
}

void MaterialPS::OnTriggerExit(Collider& other)
{
    if (!IsPlayer(other) || materials.size() < 2)
        return;
    if (ParticleSystem* p = particles.Get(); p != nullptr && p->isPlaying())
        p->Stop();
    StopRoutine(fading);
    fading = StartRoutine(Fade(1.5f, 0.0f, true));
}

// Rising from 0 to 1.5 by 0.125 shows 13 values in about 0.65 s; falling goes by 0.1 and takes
// about 0.8 s.
Routine MaterialPS::Fade(float start, float end, bool restore)
{
    const bool rising = end > start;
    float v = start;
    for (;;) {
        emission = v;
        if (materials.size() >= 2)
            materials[1]->SetColor("_EmissionColor", Color(v, v, v, 1.0f));
        co_await Wait::Seconds(0.05f);
        v += rising ? 0.125f : -0.1f;
        if (rising ? v > end : v < end)
            break;
    }
    // The normal material returns only after the last step, so the glowing one stays on to show
    // the fade-out.
    if (restore && !materials.empty())
        if (Renderer* r = rend.Get())
            r->SetSharedMaterial(materials[0]);
}

void MaterialControl::Start()
{
    if (material)
        material->SetColor("_EmissionColor", color1);
    curColor = color1;
    colorTimer = 0.0f;
    loopTime = 2.0f * (colorTime + lerpTime);
}

void MaterialControl::Update()
{
    colorTimer += Time::deltaTime;
    const float t = colorTimer;
    // With both times at 1, color1 holds until 1 s, blends until 2, color2 holds until 3 and
    // blends back until 4; t = 1.5 gives a half blend. A lerpTime of 0 leaves both ranges empty,
    // so nothing divides by it.
    if (t > colorTime && t <= colorTime + lerpTime)
        curColor = Color::Lerp(color1, color2, (t - colorTime) / lerpTime);
    else if (t > 2.0f * colorTime + lerpTime && t <= loopTime)
        curColor = Color::Lerp(color2, color1, (t - (2.0f * colorTime + lerpTime)) / lerpTime);
    else if (t > loopTime)
        colorTimer = 0.0f;
    if (material)
        material->SetColor("_EmissionColor", curColor);
}

void AutomaticMaterialChange::Start()
{
    if (rend.Get() == nullptr)
        rend = GetComponent<Renderer>();
    StartRoutine(Alternate());
}

Routine AutomaticMaterialChange::Alternate()
{
    for (;;) {
        co_await Wait::Seconds(changeTime);
        // Flips between 0 and 1, so currentMaterial has to start as one of these.
        currentMaterial = 1 - currentMaterial;
        if (Renderer* r = rend.Get(); r != nullptr && materials.size() >= 2)
            r->SetSharedMaterial(materials[static_cast<size_t>(currentMaterial)]);
    }
}

void TextureScroll::Start()
{
    if (rend.Get() == nullptr)
        rend = GetComponent<Renderer>();
    StartRoutine(Scroll());
}

Routine TextureScroll::Scroll()
{
    for (;;) {
        co_await Wait::Seconds(updateRate);
        offset += direction * updateRate * 0.1f;
        // Dropping a whole unit keeps the offset between -1 and 1, and a repeating texture shows
        // no jump: 1.0002 becomes 0.0002.
        for (float* c : {&offset.x, &offset.y})
            if (*c >= 1.0f || *c <= -1.0f)
                *c += *c > 0.0f ? -1.0f : 1.0f;
        if (Renderer* r = rend.Get())
            if (MaterialPtr m = r->sharedMaterial())
                m->SetTextureOffset("_MainTex", offset);
    }
}
