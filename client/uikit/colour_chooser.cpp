#include "client/uikit/colour_chooser.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

namespace {

const char kBasicPrefix[] = "BasicColour";
const char kCustomPrefix[] = "CustomColour";
constexpr int kColumns = 8;
constexpr int kSwatch = 22;

// Six rows of eight: light, pure, dark and deep tones of the hues, then greys.
const COLORREF kBasic[CColourChooserWnd::kBasicCount] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(64, 64, 64),    RGB(255, 255, 255)};

const struct {
    const char* edit;
    int shift;  // of the channel in a COLORREF
} kChannels[] = {{"RedEdit", 0}, {"GreenEdit", 8}, {"BlueEdit", 16}};

// The toolkit's colours are 0xAARRGGBB.
DWORD ToArgb(COLORREF c) {
    return 0xFF000000u | (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | DWORD(GetBValue(c));
}
COLORREF FromArgb(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// A channel typed by hand: 0 to 255, or -1 when the text is no such number.
int Channel(const std::string& text) {
    if (text.empty() || text.size() > 3) return -1;
    char* end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    return *end || v < 0 || v > 255 ? -1 : int(v);
}

}  // namespace

CColourChooserWnd::CColourChooserWnd(COLORREF initial, COLORREF* custom)
    : m_colour(initial & 0xFFFFFF), m_pCustom(custom) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(uinotify::kBnClick, "OKBtn", [this](TNotifyUI&) { CloseWith(1); });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { CloseWith(2); });
    On(uinotify::kBnClick, "CloseBtn", [this](TNotifyUI&) { CloseWith(2); });
    On(uinotify::kBnClick, "AddCustomBtn", [this](TNotifyUI&) { AddCustom(); });
    On(uinotify::kBnClick, nullptr, [this](TNotifyUI& m) { OnSwatch(m); });
    for (const auto& c : kChannels) On(uinotify::kEnTextchanged, c.edit, [this](TNotifyUI&) { OnTyped(); });
}

LRESULT CColourChooserWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
        CloseWith(wParam == VK_RETURN ? 1 : 2);
        return 1;
    }
    return 0;
}

void CColourChooserWnd::OnWindowInit() {
    SetTextOf("ChooserTitle", LangStr(59973));
    ::SetWindowTextA(m_hWnd, LangStr(59973));
    FillGrid("BasicColours", kBasicPrefix, kBasicCount, kBasic);
    FillGrid("CustomColours", kCustomPrefix, kCustomCount, m_pCustom);
    for (const auto& c : kChannels)
        if (auto* edit = Ctl<CEditUI>(c.edit)) edit->SetMaxChar(3);
    Show(m_colour, true);
}

void CColourChooserWnd::FillGrid(const char* container, const char* prefix, int count, const COLORREF* colours) {
    auto* grid = Ctl<CContainerUI>(container);
    if (!grid) return;
    CHorizontalLayoutUI* row = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % kColumns == 0) {
            row = new CHorizontalLayoutUI;
            row->SetFixedHeight(kSwatch);
            row->SetChildPadding(4);
            grid->Add(row);
        }
        auto* swatch = new CButtonUI;
        char name[32];
        snprintf(name, sizeof name, "%s%d", prefix, i);
        swatch->SetName(name);
        swatch->SetFixedWidth(kSwatch);
        swatch->SetFixedHeight(kSwatch);
        swatch->SetBorderSize(1);
        swatch->SetBorderColor(0xFF8A96A4);
        swatch->SetBkColor(ToArgb(colours ? colours[i] : RGB(255, 255, 255)));
        row->Add(swatch);
    }
}

void CColourChooserWnd::OnSwatch(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().Str();
    if (name.rfind(kBasicPrefix, 0) == 0 || name.rfind(kCustomPrefix, 0) == 0)
        Show(FromArgb(msg.pSender->GetBkColor()), true);
}

void CColourChooserWnd::OnTyped() {
    COLORREF c = 0;
    for (const auto& ch : kChannels) {
        int v = Channel(TextOf(ch.edit));
        if (v < 0) return;  // half typed: the colour stays until the text is a number again
        c |= COLORREF(v) << ch.shift;
    }
    Show(c, false);
}

void CColourChooserWnd::AddCustom() {
    if (!m_pCustom) return;
    m_pCustom[m_nNextCustom] = m_colour;
    char name[32];
    snprintf(name, sizeof name, "%s%d", kCustomPrefix, m_nNextCustom);
    if (auto* swatch = Ctl<CControlUI>(name)) swatch->SetBkColor(ToArgb(m_colour));
    m_nNextCustom = (m_nNextCustom + 1) % kCustomCount;
}

void CColourChooserWnd::Show(COLORREF colour, bool edits) {
    m_colour = colour & 0xFFFFFF;
    if (auto* sample = Ctl<CControlUI>("Sample")) sample->SetBkColor(ToArgb(m_colour));
    if (!edits) return;
    for (const auto& c : kChannels) SetTextOf(c.edit, std::to_string((m_colour >> c.shift) & 0xFF).c_str());
}

bool RunColourChooser(HWND owner, COLORREF initial, COLORREF* custom16, COLORREF* chosen) {
    auto wnd = std::make_unique<CColourChooserWnd>(initial, custom16);
    if (!RunModalOnOwner(wnd.get(), owner, "ColourChooserWnd")) return false;
    *chosen = wnd->Chosen();
    return true;
}

void InstallColourChooser() { corvane::win32::SetColorChooserProvider(&RunColourChooser); }
