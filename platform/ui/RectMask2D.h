// RectMask2D: clips the drawing and the taps of everything below it to its rectangle (scroll
// views show their content only inside the viewport).
#pragma once
#include "platform/core/Behaviour.h"

class RectMask2D : public Behaviour {};
