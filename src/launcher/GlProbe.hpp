// The probe of the system's OpenGL: libGL and libX11 are opened at run time
// (the launcher links neither), a GLX context is made current on a window that
// is never mapped, and the version strings are read. Without a display the
// probe fails and the software renderer is chosen.
#pragma once

#include <string>

namespace Zintra {

struct GLProbeResult
{
    std::string version;
    std::string shading_language_version;
    std::string vendor;
    std::string renderer;
    // The system libGL as opened by the probe; null when opening failed or
    // after release_system_opengl.
    void *library = nullptr;
    // Set once a context was made current and the strings were read.
    bool probed = false;
};

// Progress and failures go to standard error.
void probe_system_opengl(GLProbeResult &result);

// Closes the library the probe opened and reports whether that succeeded.
void release_system_opengl(GLProbeResult &result);

} // namespace Zintra
