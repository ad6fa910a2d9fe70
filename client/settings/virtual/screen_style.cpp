#include "client/settings/virtual/screen_style.h"

#include <cstring>

#include "client/uikit/client_notify.h"

namespace {

constexpr DWORD kPaneBorder = 0x002AA1D3;
constexpr DWORD kOtherBorder = 0xFFAAAAAA;
constexpr int kPaneBorderSize = 2;
// The adjustment of a round border while the pane's colour adjustment is on.
constexpr short kRoundHue = 100, kRoundSaturation = 100, kRoundLightness = 180;

// Colours of the skin may come without their alpha byte: they are meant opaque.
DWORD Opaque(DWORD c) { return c >> 24 ? c : c | 0xFF000000; }

}  // namespace

LPVOID CScreenStyleUI::GetInterface(const char* name) {
    if (std::strcmp(name, "ScreenStyle") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void CScreenStyleUI::SetText(const char* text) {
    SetToolTip(text);
    CLabelUI::SetText(text);
}

void CScreenStyleUI::Init() {
    CLabelUI::Init();
    SetFloat(true);
    SetBorderColor(kPaneBorder);
    SetBorderSize(kPaneBorderSize);
    SetAttribute("align", "center");
}

void CScreenStyleUI::DoEvent(TEventUI& event) {
    if (event.Type != UIEVENT_BUTTONDOWN) return;
    Invalidate();
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kEventFocusItemChanged, 0, 0, false);
}

void CScreenStyleUI::PaintBorder(CUiCanvas* dc) {
    const int n = GetBorderSize();
    if (n <= 0) return;
    const DWORD border = GetBorderColor(), focus = m_dwFocusBorderColor;
    // A skin that gives the pane round corners has them drawn round, in a lighter shade while
    // the pane's colour adjustment is on; square ones take the kit's usual adjustment.
    const SIZE round = GetBorderRound();
    const bool rounded = round.cx > 0 || round.cy > 0;
    auto draw = [&](DWORD c) {
        if (rounded)
            CRenderEngine::DrawRoundRect(
                dc, m_rcItem, n, round.cx, round.cy,
                IsColorHSL() ? CRenderEngine::AdjustColor(c, kRoundHue, kRoundSaturation, kRoundLightness) : c);
        else
            CRenderEngine::DrawRect(dc, m_rcItem, n, GetAdjustColor(c));
    };
    if (m_bFocus) {
        const DWORD c = focus ? focus : border;
        if (c) draw(Opaque(c));
    } else if (border || focus) {
        draw(kOtherBorder);
    }
}

void CScreenStyleUI::SetSource(uint32_t value, uint32_t key) {
    m_dwSource = value;
    SetText("");
    if (value == kNone) return;
    if (m_fnNameOf) SetText(m_fnNameOf(key).c_str());
}

void CScreenStyleUI::Clear() {
    SetSource(kNone, kNone);
    SetTag(kNone);
}

void CScreenStyleUI::SetFocused(bool on) {
    m_bFocus = on;
    Invalidate();
}

void CScreenStyleVerUI::SetPos(RECT rc, bool needInvalidate) {
    const RECT before = m_rcItem;
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    // Only a new place is told: the window's layout of the panes comes back here.
    if (std::memcmp(&before, &m_rcItem, sizeof(RECT)) != 0 && m_pManager)
        m_pManager->SendNotify(this, uinotify::kVerPosChanged, 0, 0, true);
}
