/*
 * Looks at an X display and sends input to it for acceptance scenarios. Each look opens a
 * connection of its own and closes it on return, so calls share nothing but the display name. Find
 * searches the list that Windows builds, and both waits repeat Find. Input takes another path:
 * each action becomes a single xdotool run through Xdo. The input methods drop its exit status, so
 * a scenario sees the effect only by looking at the screen again.
 */
#include "testing/acceptance/x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <set>

#include "testing/support/test_support.h"

namespace acceptance {

namespace {

// Lets every early return in Shot and Windows close the connection without a call of its own.
struct TDisplayCloser {
    void operator()(Display* d) const {
        if (d) XCloseDisplay(d);
    }
};
using TDisplayPtr = std::unique_ptr<Display, TDisplayCloser>;

// A window that goes between the listing of the screen's windows and the question about it
// makes a BadWindow error, which Xlib's own handler would end the test with; the question
// then just fails.
int IgnoreGoneWindows(Display*, XErrorEvent* e) {
    if (e->error_code != BadWindow && e->error_code != BadDrawable)
        fprintf(stderr, "X error %d (request %d)\n", e->error_code, e->request_code);
    // Xlib ignores this value; what matters is returning at all, so that the failed call can hand
    // its zero status to the caller.
    return 0;
}

TDisplayPtr Open(const std::string& name) {
    // The handler belongs to the whole process, not to a connection, so it is set once, before the
    // first display is opened.
    static const bool handled = (XSetErrorHandler(IgnoreGoneWindows), true);
    (void)handled;
    return TDisplayPtr(XOpenDisplay(name.c_str()));
}

std::string Title(Display* d, Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes of title are read. A property of another
    // type gives Success with no items, which leaves the title empty and leads to the older
    // WM_NAME below.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

}  // namespace

// The rectangle is clipped to the shot, so x = -5 with w = 20 scans columns 0 to 14. A result
// equal to `cap` means that many or more, and a rectangle wholly outside gives 0.
int TShot::Colours(const TRect& r, int cap) const {
    std::set<uint32_t> seen;
    for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); y++)
        for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); x++) {
            seen.insert(At(x, y));
            if ((int)seen.size() >= cap) return cap;
        }
    return (int)seen.size();
}

// Shots of different sizes count as wholly changed. The share is taken of the clipped area: a
// 10x10 rectangle at x = -5 compares 50 pixels, so 5 differing ones give 0.1.
double TShot::Changed(const TShot& other, const TRect& r) const {
    if (other.w != w || other.h != h) return 1.0;
    long diff = 0, all = 0;
    for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); y++)
        for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); x++, all++) diff += At(x, y) != other.At(x, y);
    return all ? double(diff) / double(all) : 0.0;
}

bool TShot::SavePpm(const std::string& path) const {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint32_t p = At(x, y);
            // PPM wants red, green, blue in that order: 0x123456 is written as 0x12, 0x34, 0x56.
            row[size_t(x) * 3] = (p >> 16) & 0xFF;
            row[size_t(x) * 3 + 1] = (p >> 8) & 0xFF;
            row[size_t(x) * 3 + 2] = p & 0xFF;
        }
        fwrite(row.data(), 1, row.size(), f);
    }
    return fclose(f) == 0;
}

// On failure the shot stays 0 by 0 with no pixels.
TShot CXScreen::Shot() const {
    TShot shot;
    TDisplayPtr d = Open(m_display);
    if (!d) return shot;
    Window root = DefaultRootWindow(d.get());
    XWindowAttributes a{};
    XGetWindowAttributes(d.get(), root, &a);
    XImage* img = XGetImage(d.get(), root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return shot;
    shot.w = a.width;
    shot.h = a.height;
    shot.px.resize(size_t(a.width) * a.height);
    // XGetPixel hides the image's byte order and row padding. The mask drops bits above the
    // colour, which would otherwise make equal colours compare as different.
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) shot.px[size_t(y) * a.width + x] = XGetPixel(img, x, y) & 0xFFFFFF;
    XDestroyImage(img);
    return shot;
}

std::vector<TWindow> CXScreen::Windows() const {
    std::vector<TWindow> out;
    TDisplayPtr d = Open(m_display);
    if (!d) return out;
    Window root = DefaultRootWindow(d.get()), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d.get(), root, &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; i++) {
        XWindowAttributes a{};
        // Skips unmapped windows and those gone since the listing.
        if (!XGetWindowAttributes(d.get(), children[i], &a) || a.map_state != IsViewable) continue;
        out.push_back({children[i], Title(d.get(), children[i]), {a.x, a.y, a.width, a.height}});
    }
    if (children) XFree(children);
    return out;
}

// Searches from the bottom of the stack, so the lowest of several matches wins.
TWindow CXScreen::Find(const std::string& part) const {
    for (const TWindow& w : Windows())
        if (w.title.find(part) != std::string::npos) return w;
    return {};
}

bool CXScreen::WaitWindow(const std::string& part, int timeoutMs, TWindow* out) const {
    TWindow found;
    bool ok = corvane_test::WaitUntil(
        [&] {
            found = Find(part);
            return found.id != 0;
        },
        timeoutMs, 50);
    // Written on a timeout too, then with id 0 if the last search found nothing.
    if (out) *out = found;
    return ok;
}

bool CXScreen::WaitNoWindow(const std::string& part, int timeoutMs) const {
    return corvane_test::WaitUntil([&] { return Find(part).id == 0; }, timeoutMs, 50);
}

// Setting DISPLAY through env affects the child alone and leaves the test's own environment as it
// was.
int CXScreen::Xdo(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"env", "DISPLAY=" + m_display, "xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return corvane_test::RunProgram(argv);
}

void CXScreen::Move(int x, int y) const { Xdo({"mousemove", std::to_string(x), std::to_string(y)}); }

void CXScreen::Click(int x, int y, int button) const {
    // One run chains all three commands; the pause of 0.05 s lets the client notice the pointer
    // before the button goes down.
    Xdo({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.05", "click", std::to_string(button)});
}

void CXScreen::DoubleClick(int x, int y) const {
    Xdo({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.05", "click", "--repeat", "2", "--delay", "80",
         "1"});
}

void CXScreen::Drag(int x0, int y0, int x1, int y1) const {
    std::vector<std::string> args = {"mousemove", std::to_string(x0), std::to_string(y0), "sleep", "0.05", "mousedown",
                                     "1"};
    const int steps = 8;
    for (int i = 1; i <= steps; i++) {
        // Multiplying before dividing makes the last step land exactly on the target: from 100 to
        // 105 the first step gives 100 + 5 / 8 = 100, the eighth 105.
        args.insert(args.end(), {"sleep", "0.04", "mousemove", std::to_string(x0 + (x1 - x0) * i / steps),
                                 std::to_string(y0 + (y1 - y0) * i / steps)});
    }
    args.insert(args.end(), {"sleep", "0.1", "mouseup", "1"});
    Xdo(args);
}

void CXScreen::Type(const std::string& text) const { Xdo({"type", "--delay", "30", text}); }

void CXScreen::Key(const std::string& keys) const { Xdo({"key", keys}); }

// The button stays down after xdotool exits, so Move can follow, and the caller must end with
// Release for the same button.
void CXScreen::Press(int x, int y, int button) const {
    Xdo({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.05", "mousedown", std::to_string(button)});
}

void CXScreen::Release(int button) const { Xdo({"mouseup", std::to_string(button)}); }

void CXScreen::KeyDown(const std::string& key) const { Xdo({"keydown", key}); }

void CXScreen::KeyUp(const std::string& key) const { Xdo({"keyup", key}); }

}  // namespace acceptance
