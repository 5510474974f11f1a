// CameraDepth: depth texture on for the main camera.
#include "play/CameraDepth.h"

#include "platform/render/Camera.h"

void CameraDepth::Start()
{
    if (Camera* cam = Camera::Main())
        cam->depthTextureMode |= DepthTextureDepth;
}
