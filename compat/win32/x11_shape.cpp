// Window shapes through the X SHAPE extension, for SDL windows that run on X11. Built only
// when libX11 and libXext are there; elsewhere no window system shape is offered.
#include <SDL.h>
#include <SDL_syswm.h>

#include "compat/win32/window_shape.h"

#if defined(CORVANE_WIN32_X11_SHAPE) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#endif

namespace corvane::win32::detail {

#if defined(CORVANE_WIN32_X11_SHAPE) && defined(SDL_VIDEO_DRIVER_X11)

bool SetNativeShape(SDL_Window* window, const std::vector<ShapeRect>* shape) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    ::Window xwindow = info.info.x11.window;
    int eventBase = 0, errorBase = 0;
    if (!display || !xwindow || !XShapeQueryExtension(display, &eventBase, &errorBase)) return false;
    if (!shape) {
        XShapeCombineMask(display, xwindow, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        // An empty list is a valid shape: nothing of the window shows.
        std::vector<XRectangle> rects;
        rects.reserve(shape->size());
        for (const auto& r : *shape)
            rects.push_back(XRectangle{short(r.x), short(r.y), (unsigned short)(r.width), (unsigned short)(r.height)});
        XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, rects.data(), int(rects.size()), ShapeSet,
                                YXBanded);
    }
    XFlush(display);
    return true;
}

#else

bool SetNativeShape(SDL_Window*, const std::vector<ShapeRect>*) { return false; }

#endif

}  // namespace corvane::win32::detail
