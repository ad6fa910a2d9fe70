// ChooseColorA and ChooseFontA: the toolkit or a test installs the chooser; without one the
// choice is cancelled. The owner's top-level window is disabled while a chooser is open.
#include <cstdio>
#include <mutex>

#include "compat/win32/core.h"

namespace corvane::win32 {
namespace {

std::mutex g_mutex;
ColorChooserProvider g_colour;
FontChooserProvider g_font;

// Disables the owner's top-level window for the time of a choice.
class CModalOwner {
public:
    explicit CModalOwner(HWND owner) : m_top(owner ? GetAncestor(owner, GA_ROOT) : nullptr) {
        m_reenable = m_top && !EnableWindow(m_top, FALSE);
    }
    ~CModalOwner() {
        if (m_reenable) EnableWindow(m_top, TRUE);
    }
    CModalOwner(const CModalOwner&) = delete;
    CModalOwner& operator=(const CModalOwner&) = delete;

private:
    HWND m_top;
    bool m_reenable = false;
};

}  // namespace

void SetColorChooserProvider(ColorChooserProvider provider) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_colour = std::move(provider);
}

void SetFontChooserProvider(FontChooserProvider provider) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_font = std::move(provider);
}

}  // namespace corvane::win32

using namespace corvane::win32;

BOOL ChooseColorA(CHOOSECOLORA* cc) {
    if (!cc || cc->lStructSize < sizeof(CHOOSECOLORA)) return FALSE;
    ColorChooserProvider provider;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        provider = g_colour;
    }
    if (!provider) {
        fprintf(stderr, "win32: no colour chooser is installed; the choice is cancelled\n");
        return FALSE;
    }
    COLORREF custom[16] = {};
    COLORREF* table = cc->lpCustColors ? cc->lpCustColors : custom;
    COLORREF chosen = cc->Flags & CC_RGBINIT ? cc->rgbResult : 0;
    CModalOwner modal(cc->hwndOwner);
    if (!provider(cc->hwndOwner, chosen, table, &chosen)) return FALSE;
    cc->rgbResult = chosen;
    return TRUE;
}

BOOL ChooseFontA(CHOOSEFONTA* cf) {
    if (!cf || cf->lStructSize < sizeof(CHOOSEFONTA) || !cf->lpLogFont) return FALSE;
    FontChooserProvider provider;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        provider = g_font;
    }
    if (!provider) {
        fprintf(stderr, "win32: no font chooser is installed; the choice is cancelled\n");
        return FALSE;
    }
    LOGFONTA font = *cf->lpLogFont;
    if (!(cf->Flags & CF_INITTOLOGFONTSTRUCT)) font = LOGFONTA{};
    CModalOwner modal(cf->hwndOwner);
    if (!provider(cf->hwndOwner, &font)) return FALSE;
    font.lfFaceName[sizeof font.lfFaceName - 1] = 0;
    *cf->lpLogFont = font;
    // Points at 96 pixels to the inch, in tenths.
    cf->iPointSize = (font.lfHeight < 0 ? -font.lfHeight : font.lfHeight) * 72 * 10 / 96;
    return TRUE;
}
