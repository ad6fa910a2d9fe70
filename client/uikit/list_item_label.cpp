#include "client/uikit/list_item_label.h"

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"

namespace {

bool IsEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }
RECT EmptyAt(int x, int y) { return RECT{x, y, x, y}; }

// The text between the n-th and (n+1)-th apostrophe (n counted from 0).
std::string Quoted(const std::string& s, int n) {
    size_t start = std::string::npos, pos = 0;
    for (int i = 0; i <= n * 2; ++i) {
        pos = s.find('\'', i == 0 ? 0 : pos + 1);
        if (pos == std::string::npos) return "";
        if (i == n * 2) start = pos + 1;
    }
    size_t end = s.find('\'', start);
    return end == std::string::npos ? "" : s.substr(start, end - start);
}

}  // namespace

std::string ResImageText(int res) { return "res='" + std::to_string(res) + "' restype='png'"; }

bool IsCursorInItemRect(CControlUI* control, const RECT& rc) {
    if (!control || !control->GetManager() || IsEmpty(rc)) return false;
    HWND wnd = control->GetManager()->GetPaintWindow();
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
    ClientToScreen(wnd, &tl);
    ClientToScreen(wnd, &br);
    POINT pt{};
    if (!GetCursorPos(&pt)) return false;
    return pt.x >= tl.x && pt.x <= br.x && pt.y >= tl.y && pt.y <= br.y;
}

std::string CMonitorListItemUI::ExpandHtml(const std::string& image) { return "<i " + image + ">"; }
std::string CMonitorListItemUI::PictureHtml(const std::string& image) { return "<x 0><i " + image + "><x 0>"; }
std::string CMonitorListItemUI::ToolHtml(const std::string& image) { return "<x 0><i " + image + ">"; }

void CMonitorListItemUI::SetPos(RECT rc, bool needInvalidate) {
    CLabelUI::SetPos(rc, needInvalidate);
    LayoutParts();
}

void CMonitorListItemUI::SetPicture(const std::string& image, bool repaint) {
    m_sPicture = image;
    SetDisplayName(m_sName);
    if (repaint) Invalidate();
}

void CMonitorListItemUI::SetExpandIcon(const std::string& image, bool repaint) {
    m_sExpandIcon = image;
    SetDisplayName(m_sName);
    if (repaint) Invalidate();
}

void CMonitorListItemUI::SetDisplayName(const std::string& name) {
    m_sName = name;
    // The label's own text holds the leading parts too, so measuring and plain drawing see
    // the whole row.
    std::string text;
    if (!m_sExpandIcon.empty()) text += ExpandHtml(m_sExpandIcon);
    if (!m_sPicture.empty()) text += PictureHtml(m_sPicture);
    text += name;
    SetText(text.c_str());
}

void CMonitorListItemUI::SetHot(bool hot) {
    m_bHot = hot;
    LayoutParts();
    Invalidate();
}

SIZE CMonitorListItemUI::ImageSize(const std::string& image) const {
    CPaintManagerUI* pm = GetManager();
    if (!pm || image.empty()) return SIZE{0, 0};
    const TImageInfo* info = nullptr;
    if (image.find("res='") != std::string::npos) {
        std::string name = Quoted(image, 0), type = Quoted(image, 1);
        info = pm->GetImageEx(name.c_str(), type.empty() ? nullptr : type.c_str());
    } else {
        info = pm->GetImageEx(image.c_str());
    }
    return info ? SIZE{info->nX, info->nY} : SIZE{0, 0};
}

RECT CMonitorListItemUI::FromLeft(int x, const std::string& image, bool raised) const {
    SIZE sz = ImageSize(image);
    int top = m_rcItem.top + (m_rcItem.bottom - m_rcItem.top - sz.cy) / 2 - (raised ? 2 : 0);
    return RECT{x, top, x + sz.cx, top + sz.cy};
}

RECT CMonitorListItemUI::LeftOf(int x, const std::string& image, bool raised) const {
    SIZE sz = ImageSize(image);
    RECT rc = FromLeft(x - m_nGap - sz.cx, image, raised);
    return rc;
}

void CMonitorListItemUI::LayoutLeadingParts(bool raisedPicture) {
    const RECT& r = m_rcItem;
    if (!m_sExpandIcon.empty()) {
        m_rcExpand = FromLeft(r.left, m_sExpandIcon, false);
    } else {
        // An empty box of the icon's size keeps the picture at the same place.
        int top = r.top + (r.bottom - r.top - 15) / 2;
        m_rcExpand = RECT{r.left, top, r.left + 14, top + 15};
    }
    if (!m_sPicture.empty())
        m_rcPicture = FromLeft(m_rcExpand.right + m_nGap, m_sPicture, raisedPicture);
    else
        m_rcPicture = EmptyAt(m_rcExpand.right + m_nGap, r.top);
}

void CMonitorListItemUI::DrawPart(CUiCanvas* dc, const RECT& rc, const std::string& html, DWORD color) {
    if (html.empty() || IsEmpty(rc)) return;
    RECT box = rc;
    int links = 0;
    CRenderEngine::DrawHtmlText(dc, GetManager(), box, html.c_str(), color, nullptr, nullptr, links,
                                m_uTextStyle | DT_SINGLELINE);
}

void CMonitorListItemUI::PaintText(CUiCanvas* dc) {
    CPaintManagerUI* pm = GetManager();
    if (!pm || GetText().IsEmpty()) return;
    DWORD color = IsEnabled() ? (m_dwTextColor ? m_dwTextColor : pm->GetDefaultFontColor())
                              : (m_dwDisabledTextColor ? m_dwDisabledTextColor : pm->GetDefaultDisabledColor());
    if (!m_bShowHtml) {
        RECT rc = m_rcText;
        CRenderEngine::DrawText(dc, pm, rc, m_sName.c_str(), color, m_iFont, m_uTextStyle | DT_SINGLELINE);
        return;
    }
    PaintParts(dc, color);
}

void CMonitorListItemUI::Notify(const char* type, WPARAM wParam) {
    if (CPaintManagerUI* pm = GetManager()) pm->SendNotify(this, type, wParam);
}

void CMonitorListItemUI::ReportCommand(const char* type) {
    if (!m_sCommand.empty()) Notify(type);
    m_sCommand.clear();
}

bool CMonitorListItemUI::PassOnUnwantedMouse(TEventUI& event) {
    if (event.Type < UIEVENT_MOUSEMOVE || event.Type > UIEVENT_SCROLLWHEEL || IsMouseEnabled()) return false;
    if (m_pParent)
        m_pParent->DoEvent(event);
    else
        CLabelUI::DoEvent(event);
    return true;
}

bool CMonitorListItemUI::HandleHover(TEventUI& event) {
    if (event.Type == UIEVENT_MOUSEENTER && !m_bHot) {
        SetHot(true);
        return true;
    }
    if (event.Type == UIEVENT_MOUSELEAVE && m_bHot) {
        SetHot(false);
        return true;
    }
    return false;
}
