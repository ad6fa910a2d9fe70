// Where things are on the main window at 1920x1080 (its skin's layout) and what an operator
// reads off it: the device tree's rows, the pane area and its panes, the buttons.
#ifndef TESTING_ACCEPTANCE_DESK_VIEW_H
#define TESTING_ACCEPTANCE_DESK_VIEW_H

#include <string>
#include <vector>

#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"

namespace acceptance {

// The device tree: the NVR's row, then its cameras one row below the other.
inline constexpr int kTreeX = 86, kTreeNvrY = 140, kTreeRowH = 26;
// The fold mark of the NVR's row (the row comes folded once its cameras are listed).
inline constexpr int kTreeFoldX = 22;
inline int TreeCameraY(int n) { return kTreeNvrY + kTreeRowH * n; }  // n = 1 for the first camera
inline const TRect kTreeArea{10, 130, 250, 200};
// A connected NVR row's tool icons stand from its right end leftwards: delete, system
// management, add and delete devices, connection properties, disconnect.
inline constexpr int kNvrPropertyX = 193;
// A camera row's menu: its "Rename" beside the point of the right click, and the rename
// dialog centred over the main window: its caption, the new name's edit and the OK button.
inline constexpr int kMenuRenameDx = 79, kMenuRenameDy = 157;
inline const TRect kRenameCaption{790, 472, 340, 30};
inline constexpr int kRenameEditX = 1013, kRenameEditY = 555;
inline constexpr int kRenameOkX = 990, kRenameOkY = 586;

// The pane area of the live page and its panes in a layout of `side` x `side`.
inline const TRect kPaneArea{281, 37, 1630, 980};
inline TRect Pane(int side, int index) {
    int w = kPaneArea.w / side, h = kPaneArea.h / side;
    return {kPaneArea.x + (index % side) * w, kPaneArea.y + (index / side) * h, w, h};
}
// A pane's inside, clear of its frame and of its title and tool bars.
inline TRect PaneInside(int side, int index) {
    TRect r = Pane(side, index);
    return {r.x + r.w / 4, r.y + r.h / 4, r.w / 2, r.h / 2};
}

// A pane's bars, when the bottom bar's button shows them fixed: the title bar with the stop
// button at its right end, the tool bar with its buttons from the left, 24 pixels apart.
inline int PaneTitleY(int side, int index) { return Pane(side, index).y + 13; }
inline int PaneStopX(int side, int index) { return Pane(side, index).x + Pane(side, index).w - 18; }
inline int PaneToolY(int side, int index) { return Pane(side, index).y + Pane(side, index).h - 14; }
inline constexpr int kPaneGrabButton = 4, kPaneInfoButton = 5, kPaneRecordButton = 7;
inline int PaneToolX(int side, int index, int button) { return Pane(side, index).x + 17 + 24 * button; }

// The title bar's page tabs.
inline constexpr int kLiveTabX = 240, kTvWallTabX = 625;
// The TV-wall page's device tree: the NVR's row with its expand icon, then its decoder and
// encoder groups one row below the other (the encoder group's expand icon a little further
// in), and the rows under them: the third and fourth camera rows, clear of a tooltip that
// the rows above may show.
inline constexpr int kWallTreeNvrX = 337, kWallTreeNvrY = 47, kWallTreeExpandX = 294;
inline constexpr int kWallTreeEncodersExpandX = 306, kWallTreeEncodersY = 100;
inline const TRect kWallTreeGroups{285, 56, 230, 52};
inline const TRect kWallTreeUnderEncoders{285, 165, 230, 50};

// The bottom bar.
inline constexpr int kBarY = 1035;
inline constexpr int kOnePaneX = 330, kFourPanesX = 435, kNinePanesX = 533, kSixteenPanesX = 622;
inline constexpr int kNewWindowX = 867, kFullScreenX = 945, kAllFullScreenX = 975, kStopAllX = 1820;
// Shows the panes' bars fixed (they float by default).
inline constexpr int kFixedBarsX = 1095;
// The device list's header: the local users and new area buttons left of the add-NVR one.
inline constexpr int kListHeadY = 49, kLocalUsersX = 215, kNewAreaX = 235;
// The title bar.
inline constexpr int kTitleY = 13;
inline constexpr int kLogInOutX = 1763, kCloseX = 1904;

// The playback page's tab, its device list with the NVR's row and its first camera below.
inline constexpr int kPlaybackTabX = 372, kPlaybackListX = 360, kPlaybackNvrY = 74, kPlaybackFirstCameraY = 98;

// The playback page as it opens (four panes): the body of its panes, and a pane's tool bar
// row at its bottom (floating over the picture's bottom rows, or pinned below them).
inline const TRect kPlaybackBody{534, 104, 1114, 812};
inline constexpr int kPlaybackPaneGap = 6;
inline TRect PlaybackPane(int index) {
    const int w = (kPlaybackBody.w - kPlaybackPaneGap) / 2, h = (kPlaybackBody.h - kPlaybackPaneGap) / 2;
    return {kPlaybackBody.x + (index % 2) * (w + kPlaybackPaneGap),
            kPlaybackBody.y + (index / 2) * (h + kPlaybackPaneGap), w, h};
}
inline int PlaybackPaneToolY(int index) { return PlaybackPane(index).y + PlaybackPane(index).h - 15; }
// Below the body, the panes' time scales, one row each in the panes' order, as wide as the
// body: the box of the play time at the row's left end, then the scale itself, the day
// searched starting at its middle.
inline constexpr int kPlaybackScaleRowH = 28, kPlaybackScaleTimeBoxW = 80;
inline TRect PlaybackScaleRow(int index) {
    return {kPlaybackBody.x, kPlaybackBody.y + kPlaybackBody.h + kPlaybackPaneGap + index * (kPlaybackScaleRowH + 2),
            kPlaybackBody.w, kPlaybackScaleRowH};
}
inline TRect PlaybackScale(int index) {
    const TRect row = PlaybackScaleRow(index);
    return {row.x + kPlaybackScaleTimeBoxW, row.y, row.w - kPlaybackScaleTimeBoxW, row.h};
}
inline int PlaybackScaleDayStartX() { return PlaybackScale(0).CenterX(); }
// The buttons a pane's lock or download mode shows over its scale, right of the time box:
// lock or start download first, unlock or download time second.
inline int PlaybackScaleButtonX(int index, int button) { return PlaybackScaleRow(index).x + 94 + 24 * button; }
// The page's button that pins the pane bars (they float by default).
inline constexpr int kPlaybackPinBarsX = 1892, kPlaybackPinBarsY = 54;

// The width of the text drawn inside `r` in a colour no lighter than `limit` in each channel
// (0xRRGGBB), from its leftmost to its rightmost such pixel; 0 for none.
inline int DarkTextWidth(const TShot& s, const TRect& r, uint32_t limit) {
    int left = r.x + r.w, right = r.x - 1;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            if (((p >> 16) & 0xFF) < ((limit >> 16) & 0xFF) && ((p >> 8) & 0xFF) < ((limit >> 8) & 0xFF) &&
                (p & 0xFF) < (limit & 0xFF)) {
                left = left < x ? left : x;
                right = right > x ? right : x;
            }
        }
    return right >= left ? right - left + 1 : 0;
}

// A pane shows video when its inside holds many colours (an idle pane is one flat colour).
inline bool ShowsVideo(const TShot& s, const TRect& inside) { return s.Colours(inside, 32) >= 32; }

// "New Window" on the live tool bar: the monitor window it opens (with the one display of
// the X server it is centred over the main window, not maximised); false when none came.
inline bool OpenNewMonitorWindow(const CXScreen& screen, TWindow* out, int timeoutMs = 30000) {
    const std::vector<TWindow> before = screen.Windows();
    screen.Click(kNewWindowX, kBarY);
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : screen.Windows()) {
                bool known = false;
                for (const TWindow& b : before) known = known || b.id == w.id;
                if (!known && w.title.find("Corvane Desk") != std::string::npos) {
                    *out = w;
                    return true;
                }
            }
            return false;
        },
        timeoutMs, 100);
}

// The keyboard's focus frame: dots dark and white by turns. Its first point inside `r`,
// scanning rows from the top, or {-1, -1}.
struct TFocusAt {
    int x = -1, y = -1;
    bool operator==(const TFocusAt& o) const { return x == o.x && y == o.y; }
};
inline TFocusAt FocusFrame(const TShot& s, const TRect& r) {
    constexpr uint32_t kDark = 0x1E2630, kLight = 0xFFFFFF;
    constexpr int kRun = 10;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x + kRun <= r.x + r.w; x++) {
            int i = 0;
            const uint32_t first = s.At(x, y);
            if (first != kDark && first != kLight) continue;
            while (i < kRun && s.At(x + i, y) == ((i % 2 == 0) == (first == kDark) ? kDark : kLight)) i++;
            if (i == kRun) return {x, y};
        }
    return {};
}
inline bool ShowsFocusFrame(const TShot& s, const TRect& r) { return FocusFrame(s, r).x >= 0; }

// A rectangle given from a window's top-left corner, on the screen.
inline TRect InWindow(const TWindow& w, const TRect& r) { return {w.rect.x + r.x, w.rect.y + r.y, r.w, r.h}; }

}  // namespace acceptance

#endif
