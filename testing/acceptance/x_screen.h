// What an acceptance scenario does with the X server of its own: real input through XTest
// (the xdotool program), screenshots of the whole screen, and the top-level windows with
// their titles and places.
#ifndef TESTING_ACCEPTANCE_X_SCREEN_H
#define TESTING_ACCEPTANCE_X_SCREEN_H

#include <cstdint>
#include <string>
#include <vector>

namespace acceptance {

struct TRect {
    int x = 0, y = 0, w = 0, h = 0;
    int CenterX() const { return x + w / 2; }
    int CenterY() const { return y + h / 2; }
};

// One screenshot, 0xRRGGBB per pixel.
struct TShot {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[size_t(y) * w + x]; }
    // Distinct colours inside `r` (capped at `cap`), to tell a drawn picture from a flat pane.
    int Colours(const TRect& r, int cap = 64) const;
    // Share (0..1) of the pixels of `r` that differ from `other`.
    double Changed(const TShot& other, const TRect& r) const;
    bool SavePpm(const std::string& path) const;
};

struct TWindow {
    unsigned long id = 0;
    std::string title;
    TRect rect;  // on the screen
};

class CXScreen {
public:
    explicit CXScreen(const std::string& display) : m_display(display) {}
    const std::string& Display() const { return m_display; }

    TShot Shot() const;
    // The mapped top-level windows of every client, from the bottom up.
    std::vector<TWindow> Windows() const;
    // The first mapped window whose title holds `part`, or a window with id 0.
    TWindow Find(const std::string& part) const;
    // Waits (bounded) until a window whose title holds `part` is mapped (or, with
    // `gone`, until none is).
    bool WaitWindow(const std::string& part, int timeoutMs = 30000, TWindow* out = nullptr) const;
    bool WaitNoWindow(const std::string& part, int timeoutMs = 30000) const;

    // Real input at screen coordinates.
    void Move(int x, int y) const;
    void Click(int x, int y, int button = 1) const;
    void DoubleClick(int x, int y) const;
    // Presses at (x0, y0), moves in steps to (x1, y1) and releases there.
    void Drag(int x0, int y0, int x1, int y1) const;
    void Type(const std::string& text) const;
    // An X key name ("Return", "Escape", "ctrl+a", "Tab").
    void Key(const std::string& keys) const;
    // A button pressed at (x, y) and held, then let go where the pointer is; a key held down
    // and let go.
    void Press(int x, int y, int button = 1) const;
    void Release(int button = 1) const;
    void KeyDown(const std::string& key) const;
    void KeyUp(const std::string& key) const;

private:
    int Xdo(const std::vector<std::string>& args) const;
    std::string m_display;
};

}  // namespace acceptance

#endif
