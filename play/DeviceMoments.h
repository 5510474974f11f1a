// DeviceMoments: a count of the moments a level's devices show themselves at their best (a
// portal charging up, a fly trap snapping), for whoever wants a picture of them: the replay's
// "device" screenshot waits for the first.
#pragma once

struct DeviceMoments {
    static inline int count = 0;
    static void Note() { ++count; }
};
