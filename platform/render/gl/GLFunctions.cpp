// GLFunctions: resolving the entry points by name.
#include "platform/render/gl/GLFunctions.h"

// Fills the gl:: pointers by asking the loader for each listed name with "gl" in front, so
// GetString is looked up as glGetString. It stops at the first null and leaves the later pointers
// as they were, so a false return means the gl:: calls cannot be used.
bool gl::Load(Loader loader, const char** missing)
{
#define CUBEHOARD_GL_LOAD(fn)                                                                                                    \
    fn = reinterpret_cast<decltype(fn)>(loader("gl" #fn));                                                                       \
    if (fn == nullptr) {                                                                                                         \
        if (missing != nullptr)                                                                                                  \
            *missing = "gl" #fn;                                                                                                 \
        return false;                                                                                                            \
    }
    CUBEHOARD_GL_FUNCTIONS(CUBEHOARD_GL_LOAD)
#undef CUBEHOARD_GL_LOAD
    return true;
}
