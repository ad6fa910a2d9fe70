// The output styles of an NVR's local video output: their codes, the panes of each screen,
// where the layout window's body places each pane, and the bodies of the requests that
// change the output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compat/win32/win32_types.h"

// The layout window's body holds this many panes; pane numbers beyond it are not shown.
constexpr int kMpuPanes = 70;
constexpr size_t kMpuSchemeLen = 4626;
constexpr size_t kMpuSourceLen = 16;
constexpr size_t kMpuSources = 140;
constexpr size_t kMpuSwitchLen = 17;

struct TMpuStyle {
    uint8_t code;
    const char* suffix;  // of the style button "nvrmpustylebutton<suffix>"
    uint8_t first;       // panes of the first screen
    uint8_t secondFrom;  // pane numbers of the second screen (0: one screen only)
    uint8_t secondTo;
    uint8_t both;  // pane sources sent by the second-screen apply
};

// The 40 styles, in the order of their buttons.
const std::vector<TMpuStyle>& MpuStyles();
const TMpuStyle* MpuStyleOfCode(uint8_t code);
const TMpuStyle* MpuStyleOfSuffix(const std::string& suffix);

// Styles with a second screen (the screen buttons and the apply of both screens).
bool IsMpuScreenPairStyle(uint8_t code);
// Styles that show another range of panes on their second screen.
bool IsMpuTwoScreenStyle(uint8_t code);
// Panes shown on a screen: the first screen's count, or while `second` the second's; 0 for
// an unknown code.
int MpuStylePaneCount(uint8_t code, bool second);
// The pane numbers a screen shows: [first, last] (last < first for an unknown code).
struct TMpuPaneRange {
    int first = 1;
    int last = 0;
};
TMpuPaneRange MpuPaneRange(uint8_t code, bool second);

struct TPaneCell {
    int32_t left = 0, top = 0, width = 0, height = 0;
    uint8_t lastRow = 0, lastCol = 0;
};
struct TMpuPanePlace {
    int pane;  // 1..kMpuPanes
    RECT rc;
};
// Where each shown pane of the style and screen goes in the body. `known` is false for a
// code with no layout: then nothing is placed or hidden.
std::vector<TMpuPanePlace> LayoutMpuPanes(uint8_t code, bool second, const RECT& body, bool* known);
// The cells of a spread grid of `cols` by `rows` covering the body exactly, row by row.
std::vector<TPaneCell> MpuSpreadGrid(int cols, int rows, const RECT& body);
// Cell 0 grows to the far edges of cell `upTo` - 1 and swallows the cells it covers.
void MpuMergeCells(std::vector<TPaneCell>* cells, int upTo);

// A pane's source in the cached screen scheme (device 0 or 255: none).
struct TMpuSource {
    uint8_t devId = 0;
    uint8_t chnIdx = 0;
};
TMpuSource MpuSchemeSource(const std::array<uint8_t, kMpuSchemeLen>& scheme, int pane);
// The 17-byte pane switch: pane number, device id, the value 1, channel index.
std::array<uint8_t, kMpuSwitchLen> MpuChnSwitchBody(uint8_t pane, uint8_t devId, uint8_t chnIdx);
// The scheme load of both screens: 35 zero bytes and `entries` pane channels from the
// cached scheme (device type 2, valid).
std::vector<uint8_t> MpuSchemeLoadBody(const std::array<uint8_t, kMpuSchemeLen>& scheme, int entries);

// The camera tags of the layout window's list: the NVR node and a camera node.
constexpr uint32_t kMpuNodeNvr = 0x03, kMpuNodeCamera = 0x06;
inline uint32_t MpuNvrTag(uint8_t insId) { return kMpuNodeNvr << 24 | uint32_t(insId) << 16 | 0xFFFF; }
inline uint32_t MpuCameraTag(uint8_t insId, uint8_t devId, uint8_t chnIdx) {
    return kMpuNodeCamera << 24 | uint32_t(insId) << 16 | uint32_t(devId) << 8 | chnIdx;
}
// A dragged text as a camera tag: digits only, of a camera node; 0 for anything else.
uint32_t MpuCameraTagOfText(const char* text);
