#include "client/tvwall/tv_wall_list_items.h"

#include <cstring>

#include "client/monitor/monitor_list.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"

const char kTvWallDevItemExpand[] = "tvwall_list_dev_item_expand";

namespace {

// The fixed group rows under each NVR and the language strings of their names.
struct TGroupName {
    int type;
    CTextNo text;
};
constexpr TGroupName kGroupNames[] = {{4, TextNo(57)}, {6, TextNo(58)}};

constexpr int kChnIndentStep = 5;
// The box a device row without an expand icon keeps free, so that its picture stays in line.
constexpr int kNoExpandWidth = 14, kNoExpandHeight = 15;

RECT EmptyAt(int x, int y) { return RECT{x, y, x, y}; }

bool TakesFocusEvent(TEventUI& event, bool* focused) {
    if (event.Type != UIEVENT_SETFOCUS && event.Type != UIEVENT_KILLFOCUS) return false;
    *focused = event.Type == UIEVENT_SETFOCUS;
    return true;
}

}  // namespace

// ---- device row ----

LPVOID CTvWallListDevItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "TvWallListDevItem") == 0) return this;
    return CMonitorListItemUI::GetInterface(name);
}

void CTvWallListDevItemUI::LayoutParts() {
    const RECT& r = m_rcItem;
    if (!m_sExpandIcon.empty()) {
        m_rcExpand = FromLeft(r.left, m_sExpandIcon, false);
    } else {
        const int top = r.top + (r.bottom - r.top - kNoExpandHeight) / 2;
        m_rcExpand = RECT{r.left, top, r.left + kNoExpandWidth, top + kNoExpandHeight};
    }
    m_rcPicture =
        m_sPicture.empty() ? EmptyAt(m_rcExpand.right, r.top) : FromLeft(m_rcExpand.right + m_nGap, m_sPicture, true);
    m_rcText = RECT{m_rcPicture.right + m_nGap, r.top + 2, r.right - m_nGap, r.bottom - 1};
}

bool CTvWallListDevItemUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    if (OnExpandIcon()) m_sCommand = kTvWallDevItemExpand;
    ReportCommand(uinotify::kTvwallListDevItemClick);
    return true;
}

CDuiString CTvWallListDevItemUI::GetToolTip() const {
    auto* self = const_cast<CTvWallListDevItemUI*>(this);
    if ((!m_sPicture.empty() && self->CursorIn(m_rcPicture)) || self->CursorIn(m_rcText)) return m_sName.c_str();
    return CLabelUI::GetToolTip();
}

void CTvWallListDevItemUI::DoEvent(TEventUI& event) {
    if (PassOnUnwantedMouse(event) || TakesFocusEvent(event, &m_bFocused)) return;
    if (event.Type == UIEVENT_BUTTONUP && OnExpandIcon()) Activate();
    if (event.Type == UIEVENT_SETCURSOR) {
        SetCursor(LoadCursor(nullptr, OnExpandIcon() ? IDC_HAND : IDC_ARROW));
        return;
    }
    CLabelUI::DoEvent(event);
}

void CTvWallListDevItemUI::ReloadLangText() {
    CMonitorListItemUI::ReloadLangText();
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(m_pRow);
    if (!node) return;
    for (const TGroupName& g : kGroupNames) {
        if (node->type != g.type) continue;
        node->name = LangStrOf(g.text);
        SetDevItemText(node->name);
    }
}

void CTvWallListDevItemUI::PaintParts(CUiCanvas* dc, DWORD color) {
    if (!m_sExpandIcon.empty()) DrawPart(dc, m_rcExpand, ExpandHtml(m_sExpandIcon), color);
    if (!m_sPicture.empty()) DrawPart(dc, m_rcPicture, PictureHtml(m_sPicture), color);
    DrawPart(dc, m_rcText, m_sName, color);
}

// ---- channel row ----

LPVOID CTvWallListChnItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "TvWallListChnItem") == 0) return this;
    return CMonitorListItemUI::GetInterface(name);
}

void CTvWallListChnItemUI::LayoutParts() {
    const RECT& r = m_rcItem;
    const TDevTreeNode* node = CMonitorListUI::NodeOfRow(m_pRow);
    const int indent = node ? kChnIndentStep * (node->level + 1) : 0;
    const bool hasFirst = !m_sPicture.empty() && ImageSize(m_sPicture).cx > 0;
    m_rcPicture = hasFirst ? FromLeft(r.left + indent, m_sPicture, false) : EmptyAt(r.right, r.bottom);
    // Without a first picture the row's parts start at the indent, so the name stays shown.
    const int afterFirst = hasFirst ? m_rcPicture.right : r.left + indent;
    const bool hasState = !m_sState.empty() && ImageSize(m_sState).cx > 0;
    m_rcState = hasState ? FromLeft(afterFirst + m_nGap, m_sState, false) : EmptyAt(afterFirst, r.top);
    const int left = (m_sState.empty() ? afterFirst : m_rcState.right) + m_nGap;
    m_rcText = RECT{left, r.top + 2, r.right - m_nGap, r.bottom - 1};
}

bool CTvWallListChnItemUI::Activate() { return IsVisible() && IsEnabled(); }

CDuiString CTvWallListChnItemUI::GetToolTip() const {
    if (const_cast<CTvWallListChnItemUI*>(this)->OnAnyPart()) return m_sName.c_str();
    return CLabelUI::GetToolTip();
}

void CTvWallListChnItemUI::DoEvent(TEventUI& event) {
    if (PassOnUnwantedMouse(event) || TakesFocusEvent(event, &m_bFocused)) return;
    if (event.Type == UIEVENT_DBLCLICK && IsVisible() && IsEnabled() && OnAnyPart())
        Notify(uinotify::kTvwallListChnItemDoubleClick);
    CLabelUI::DoEvent(event);
}

void CTvWallListChnItemUI::PaintParts(CUiCanvas* dc, DWORD color) {
    if (!m_sPicture.empty()) DrawPart(dc, m_rcPicture, PictureHtml(m_sPicture), color);
    if (!m_sState.empty()) DrawPart(dc, m_rcState, PictureHtml(m_sState), color);
    DrawPart(dc, m_rcText, m_sName, color);
}
