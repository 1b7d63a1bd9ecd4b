// The program the user starts: chooses the OpenGL renderer, loads the slicer
// library that lies beside it and runs the library's main function with the
// command line. Its own messages go to standard error; its exit code is the
// library's result, or -1 when the library or its entry cannot be found.
#include "launcher/GlProbe.hpp"
#include "launcher/GlVersion.hpp"
#include "launcher/LauncherArguments.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char *slicer_library = "libtolvar-slicer.so";
constexpr const char *slicer_entry   = "kivoslicer_main";

using SlicerMain = int (*)(int, const char16_t *const *);

// The folder of the running program with a trailing "/"; empty when unknown.
std::string program_folder()
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return {};
        if (size_t(length) < path.size()) {
            path.resize(size_t(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.rfind('/') + 1);
}

void use_software_renderer(Zintra::GLProbeResult &probe)
{
    Zintra::release_system_opengl(probe);
    // Mesa reads this when the first OpenGL context is made, so it is set before
    // the slicer library loads; it never changes an already running renderer.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::fprintf(stderr, "Using the software OpenGL renderer (LIBGL_ALWAYS_SOFTWARE=1)\n");
}

} // namespace

int main(int argc, char *argv[])
{
    const Zintra::LauncherArguments arguments(argc, argv);

    Zintra::GLProbeResult probe;
    if (!arguments.force_software_renderer())
        Zintra::probe_system_opengl(probe);
    if (arguments.force_software_renderer() || !probe.probed || !Zintra::gl_version_at_least(probe.version, 2, 0))
        use_software_renderer(probe);

    const std::string library_path = program_folder() + slicer_library;
    void *library = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s was not loaded, error=%s\n", slicer_library, dlerror());
        return -1;
    }
    const auto entry = reinterpret_cast<SlicerMain>(dlsym(library, slicer_entry));
    if (entry == nullptr) {
        std::fprintf(stderr, "could not locate the function %s in %s\n", slicer_entry, slicer_library);
        return -1;
    }
    // The library stays loaded until the process ends.
    return entry(arguments.count(), arguments.vector());
}
