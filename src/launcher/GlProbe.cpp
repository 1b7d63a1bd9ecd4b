#include "launcher/GlProbe.hpp"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <dlfcn.h>

#include <cstdio>

namespace Zintra {

namespace {

constexpr const char *system_gl_library = "libGL.so.1";
constexpr const char *x11_library       = "libX11.so.6";

// The calls of libX11 and libGL the probe makes, bound by name.
struct X11Calls
{
    decltype(&XOpenDisplay)     open_display      = nullptr;
    decltype(&XCloseDisplay)    close_display     = nullptr;
    decltype(&XCreateColormap)  create_colormap   = nullptr;
    decltype(&XFreeColormap)    free_colormap     = nullptr;
    decltype(&XCreateWindow)    create_window     = nullptr;
    decltype(&XDestroyWindow)   destroy_window    = nullptr;
    decltype(&XFree)            free              = nullptr;
    decltype(&XSetErrorHandler) set_error_handler = nullptr;
    decltype(&XSync)            sync              = nullptr;
};

struct GlxCalls
{
    decltype(&glXChooseVisual)   choose_visual   = nullptr;
    decltype(&glXCreateContext)  create_context  = nullptr;
    decltype(&glXMakeCurrent)    make_current    = nullptr;
    decltype(&glXDestroyContext) destroy_context = nullptr;
    decltype(&glGetString)       get_string      = nullptr;
};

template<class Function> bool bind(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool bind_x11(void *library, X11Calls &x)
{
    return bind(library, "XOpenDisplay", x.open_display) && bind(library, "XCloseDisplay", x.close_display) &&
           bind(library, "XCreateColormap", x.create_colormap) && bind(library, "XFreeColormap", x.free_colormap) &&
           bind(library, "XCreateWindow", x.create_window) && bind(library, "XDestroyWindow", x.destroy_window) &&
           bind(library, "XFree", x.free) && bind(library, "XSetErrorHandler", x.set_error_handler) &&
           bind(library, "XSync", x.sync);
}

bool bind_glx(void *library, GlxCalls &gl)
{
    return bind(library, "glXChooseVisual", gl.choose_visual) && bind(library, "glXCreateContext", gl.create_context) &&
           bind(library, "glXMakeCurrent", gl.make_current) && bind(library, "glXDestroyContext", gl.destroy_context) &&
           bind(library, "glGetString", gl.get_string);
}

// Xlib's own handler ends the process on an error; during the probe an error
// only means that the system OpenGL is not usable.
int x_errors_seen = 0;
int count_x_error(Display *, XErrorEvent *)
{
    ++x_errors_seen;
    return 0;
}

std::string gl_text(const GlxCalls &gl, GLenum name)
{
    const GLubyte *text = gl.get_string(name);
    return text != nullptr ? reinterpret_cast<const char *>(text) : std::string();
}

// Makes a context current on an unmapped window of the display and reads the strings.
void read_strings_on_display(const X11Calls &x, const GlxCalls &gl, Display *display, GLProbeResult &result)
{
    int attributes[] = { GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                         GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None };
    XVisualInfo *visual = gl.choose_visual(display, DefaultScreen(display), attributes);
    if (visual == nullptr) {
        std::fprintf(stderr, "No OpenGL visual with RGBA, double buffer, depth and stencil is available\n");
        return;
    }
    const Window         root = RootWindow(display, visual->screen);
    XSetWindowAttributes window_attributes{};
    window_attributes.colormap = x.create_colormap(display, root, visual->visual, AllocNone);
    const Window window = x.create_window(display, root, 0, 0, 640, 480, 0, visual->depth, InputOutput, visual->visual,
                                          CWColormap, &window_attributes);
    if (GLXContext context = gl.create_context(display, visual, nullptr, True); context != nullptr) {
        gl.make_current(display, window, context);
        x.sync(display, False);
        result.version                  = gl_text(gl, GL_VERSION);
        result.shading_language_version = gl_text(gl, GL_SHADING_LANGUAGE_VERSION);
        result.vendor                   = gl_text(gl, GL_VENDOR);
        result.renderer                 = gl_text(gl, GL_RENDERER);
        gl.make_current(display, None, nullptr);
        gl.destroy_context(display, context);
        result.probed = x_errors_seen == 0;
    } else
        std::fprintf(stderr, "Creating an OpenGL context failed\n");
    x.destroy_window(display, window);
    x.free_colormap(display, window_attributes.colormap);
    x.free(visual);
}

} // namespace

void probe_system_opengl(GLProbeResult &result)
{
    result.library = dlopen(system_gl_library, RTLD_NOW | RTLD_GLOBAL);
    if (result.library == nullptr) {
        std::fprintf(stderr, "Failed loading the system %s\n", system_gl_library);
        return;
    }
    GlxCalls gl;
    if (!bind_glx(result.library, gl)) {
        std::fprintf(stderr, "Failed loading the system %s: The library is invalid.\n", system_gl_library);
        return;
    }
    // libX11 stays loaded: libGL holds on to it anyway.
    void    *x11_handle = dlopen(x11_library, RTLD_NOW | RTLD_GLOBAL);
    X11Calls x;
    if (x11_handle == nullptr || !bind_x11(x11_handle, x)) {
        std::fprintf(stderr, "Failed loading the system %s\n", x11_library);
        return;
    }
    Display *display = x.open_display(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "No X display to probe OpenGL on\n");
        return;
    }
    const auto previous_handler = x.set_error_handler(count_x_error);
    read_strings_on_display(x, gl, display, result);
    x.sync(display, False);
    x.set_error_handler(previous_handler);
    x.close_display(display);
}

void release_system_opengl(GLProbeResult &result)
{
    if (result.library == nullptr)
        return;
    if (dlclose(result.library) == 0)
        std::fprintf(stderr, "System OpenGL library released\n");
    else
        std::fprintf(stderr, "System OpenGL library NOT released\n");
    result.library = nullptr;
}

} // namespace Zintra
