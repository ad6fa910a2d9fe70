#include "client/monitor/monitor_list_items.h"

#include <cstring>

#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_tool_items.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

const char kNvrConnectImage[] = "monitor_list_nvr_connect.png";
const char kNvrDisconnectImage[] = "monitor_list_nvr_disconnect.png";
const char kNvrPropertyImage[] = "monitor_list_nvr_con_property.png";
const char kNvrAddDelDevImage[] = "monitor_list_nvr_add_and_del_dev.png";
const char kNvrSysMgrImage[] = "monitor_list_nvr_sys_mgr.png";
const char kNvrDeleteImage[] = "monitor_list_nvr_delete.png";
const char kAreaAddNvrImage[] = "monitor_list_add_nvr.png";
const char kAreaRenameImage[] = "monitor_list_area_rename.png";
const char kAreaDeleteImage[] = "monitor_list_del_area.png";

bool CMonitorListNvrItemUI::s_bIgnoreClicks = false;

namespace {

bool IsEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }
RECT EmptyAt(int x, int y) { return RECT{x, y, x, y}; }

bool IsResImage(const std::string& image, int res) { return image == ResImageText(res); }

}  // namespace

// ---- area and NVR ----

bool CMonitorListToolIconsItemUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    if (!GetManager()) return true;
    m_sCommand = CommandUnderCursor();
    ReportCommand(ClickNotice());
    return true;
}

void CMonitorListToolIconsItemUI::DoEvent(TEventUI& event) {
    if (PassOnUnwantedMouse(event)) return;
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS: m_bFocused = event.Type == UIEVENT_SETFOCUS; return;
        case UIEVENT_DBLCLICK:
            if (GetManager() && IsVisible() && IsEnabled() && IsCursorOnName()) Notify(DoubleClickNotice());
            break;
        case UIEVENT_BUTTONUP:
            if (GetManager() && TakesClicks() && IsCursorOnIcon()) Activate();
            break;
        case UIEVENT_CONTEXTMENU:
            if (ContextNotice() && GetManager() && !IsCursorOnIcon()) Notify(ContextNotice());
            break;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            if (HandleHover(event)) OnHotChanged();
            break;
        case UIEVENT_SETCURSOR:
            if (GetManager()) SetCursor(LoadCursor(nullptr, IsCursorOnIcon() ? IDC_HAND : IDC_ARROW));
            return;
        default: break;
    }
    CLabelUI::DoEvent(event);
}

// ---- area ----

LPVOID CMonitorListAreaItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "MonitorListAreaItem") == 0) return this;
    return CMonitorListItemUI::GetInterface(name);
}

void CMonitorListAreaItemUI::LayoutParts() {
    LayoutLeadingParts(false);
    const RECT& r = m_rcItem;
    if (!m_sDeleteIcon.empty()) m_rcDelete = LeftOf(r.right, m_sDeleteIcon, false);
    if (!m_sRenameIcon.empty()) m_rcRename = LeftOf(m_rcDelete.left, m_sRenameIcon, false);
    if (!m_sAddIcon.empty()) m_rcAdd = LeftOf(m_rcRename.left, m_sAddIcon, false);
    int right = (m_bHot && !m_sAddIcon.empty()) ? m_rcAdd.left : r.right;
    m_rcText = RECT{m_rcPicture.right + m_nGap, r.top + 2, right - m_nGap, r.bottom - 1};
}

std::string CMonitorListAreaItemUI::CommandUnderCursor() {
    std::string cmd;
    if (!m_sExpandIcon.empty() && CursorIn(m_rcExpand)) cmd = "item_expand";
    if (!m_bGroup && CursorIn(m_rcAdd)) cmd = "area_add_nvr";
    if (CursorIn(m_rcRename)) cmd = m_bGroup ? "group_rename" : "area_rename";
    if (CursorIn(m_rcDelete)) cmd = m_bGroup ? "group_del" : "area_del";
    return cmd;
}

const char* CMonitorListAreaItemUI::ClickNotice() const { return uinotify::kMonitorAreaItemClick; }
const char* CMonitorListAreaItemUI::DoubleClickNotice() const { return uinotify::kMonitorAreaItemDoubleClick; }

CDuiString CMonitorListAreaItemUI::GetToolTip() const {
    auto* self = const_cast<CMonitorListAreaItemUI*>(this);
    if (!GetManager()) return CLabelUI::GetToolTip();
    if (self->CursorIn(m_rcDelete)) return LangStr(106);
    if (self->CursorIn(m_rcRename)) return LangStr(67);
    if (self->CursorIn(m_rcAdd)) return LangStr(89);
    if (self->CursorIn(m_rcPicture) || self->CursorIn(m_rcText)) return m_sName.c_str();
    return CLabelUI::GetToolTip();
}

void CMonitorListAreaItemUI::PaintParts(CUiCanvas* dc, DWORD color) {
    if (!m_sExpandIcon.empty()) DrawPart(dc, m_rcExpand, ExpandHtml(m_sExpandIcon), color);
    if (!m_sPicture.empty()) DrawPart(dc, m_rcPicture, PictureHtml(m_sPicture), color);
    DrawPart(dc, m_rcText, m_sName, color);
    if (!m_bHot) return;
    if (!m_sAddIcon.empty()) DrawPart(dc, m_rcAdd, ToolHtml(m_sAddIcon), color);
    if (!m_sRenameIcon.empty()) DrawPart(dc, m_rcRename, ToolHtml(m_sRenameIcon), color);
    if (!m_sDeleteIcon.empty()) DrawPart(dc, m_rcDelete, ToolHtml(m_sDeleteIcon), color);
}

// ---- NVR ----

LPVOID CMonitorListNvrItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "MonitorListNvrItem") == 0) return this;
    return CMonitorListItemUI::GetInterface(name);
}

void CMonitorListNvrItemUI::SetConnectIcon(const std::string& image, bool repaint) {
    m_sConnectIcon = image;
    if (repaint) Invalidate();
}

bool CMonitorListNvrItemUI::IsAddDelDevIconShown() const { return m_sAddDelDevIcon == kNvrAddDelDevImage; }
bool CMonitorListNvrItemUI::IsSysMgrIconShown() const { return m_sSysMgrIcon == kNvrSysMgrImage; }

void CMonitorListNvrItemUI::LayoutParts() {
    LayoutLeadingParts(true);
    const RECT& r = m_rcItem;
    m_rcDelete = m_sDeleteIcon.empty() ? EmptyAt(r.right, r.top) : LeftOf(r.right, m_sDeleteIcon, true);
    // Each tool icon stands left of the one before; an absent icon takes its neighbour's place.
    m_rcSysMgr = IsSysMgrIconShown() ? LeftOf(m_rcDelete.left, m_sSysMgrIcon, true) : m_rcDelete;
    m_rcAddDelDev = IsAddDelDevIconShown() ? LeftOf(m_rcSysMgr.left, m_sAddDelDevIcon, true) : m_rcSysMgr;
    m_rcProperty = m_sPropertyIcon.empty() ? m_rcAddDelDev : LeftOf(m_rcAddDelDev.left, m_sPropertyIcon, true);
    m_rcConnect = m_sConnectIcon.empty() ? m_rcProperty : LeftOf(m_rcProperty.left, m_sConnectIcon, true);
    int right = (m_bHot && !m_sConnectIcon.empty()) ? m_rcConnect.left : r.right;
    m_rcText = RECT{m_rcPicture.right + m_nGap, r.top + 2, right - m_nGap, r.bottom - 1};
}

std::string CMonitorListNvrItemUI::CommandUnderCursor() {
    std::string cmd;
    if (!m_sExpandIcon.empty() && CursorIn(m_rcExpand)) cmd = "nvr_item_expand";
    if (!m_sConnectIcon.empty() && CursorIn(m_rcConnect)) cmd = "nvr_item_connect_or_disconnect";
    if (!m_sPropertyIcon.empty() && CursorIn(m_rcProperty)) cmd = "nvr_item_connect_property";
    if (IsAddDelDevIconShown() && CursorIn(m_rcAddDelDev)) cmd = "nvr_item_add_and_del_dev";
    if (IsSysMgrIconShown() && CursorIn(m_rcSysMgr)) cmd = "nvr_item_sys_mgr";
    if (!m_sDeleteIcon.empty() && CursorIn(m_rcDelete)) cmd = "nvr_item_delete";
    return cmd;
}

const char* CMonitorListNvrItemUI::ClickNotice() const { return uinotify::kMonitorNvrItemClick; }
const char* CMonitorListNvrItemUI::DoubleClickNotice() const { return uinotify::kMonitorNvrItemDoubleClick; }
const char* CMonitorListNvrItemUI::ContextNotice() const { return uinotify::kMonitorNvrItemContextmenu; }

CDuiString CMonitorListNvrItemUI::GetToolTip() const {
    auto* self = const_cast<CMonitorListNvrItemUI*>(this);
    if (!GetManager()) return CLabelUI::GetToolTip();
    if (!m_sConnectIcon.empty() && self->CursorIn(m_rcConnect))
        return m_sConnectIcon == kNvrConnectImage ? LangStr(115) : LangStr(116);
    if (!m_sPropertyIcon.empty() && self->CursorIn(m_rcProperty)) return LangStr(117);
    if (IsAddDelDevIconShown() && self->CursorIn(m_rcAddDelDev)) return LangStr(118);
    if (IsSysMgrIconShown() && self->CursorIn(m_rcSysMgr)) return LangStr(119);
    if (!m_sDeleteIcon.empty() && self->CursorIn(m_rcDelete)) return LangStr(120);
    if ((!m_sPicture.empty() && self->CursorIn(m_rcPicture)) || self->CursorIn(m_rcText)) return m_sName.c_str();
    return CLabelUI::GetToolTip();
}

void CMonitorListNvrItemUI::OnHotChanged() {
    if (auto* bar = dynamic_cast<CMonitorListToolItemUI*>(m_pToolBar)) bar->SetHot(m_bHot);
    if (m_pRow && !IsAddDelDevIconShown()) m_pRow->SetFixedHeight(26);
}

void CMonitorListNvrItemUI::PaintParts(CUiCanvas* dc, DWORD color) {
    if (!m_sExpandIcon.empty()) DrawPart(dc, m_rcExpand, ExpandHtml(m_sExpandIcon), color);
    if (!m_sPicture.empty()) DrawPart(dc, m_rcPicture, PictureHtml(m_sPicture), color);
    DrawPart(dc, m_rcText, m_sName, color);
    if (!m_bHot) return;
    if (!m_sConnectIcon.empty()) DrawPart(dc, m_rcConnect, ToolHtml(m_sConnectIcon), color);
    if (!m_sPropertyIcon.empty()) DrawPart(dc, m_rcProperty, ToolHtml(m_sPropertyIcon), color);
    if (IsAddDelDevIconShown()) DrawPart(dc, m_rcAddDelDev, ToolHtml(m_sAddDelDevIcon), color);
    if (IsSysMgrIconShown()) DrawPart(dc, m_rcSysMgr, ToolHtml(m_sSysMgrIcon), color);
    if (!m_sDeleteIcon.empty()) DrawPart(dc, m_rcDelete, ToolHtml(m_sDeleteIcon), color);
}

// ---- device ----

LPVOID CMonitorListEncItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "MonitorListEncItem") == 0) return this;
    return CMonitorListItemUI::GetInterface(name);
}

void CMonitorListEncItemUI::SetRecordModeIcon(const std::string& image) {
    m_sRecordModeIcon = image;
    Invalidate();
}

bool CMonitorListEncItemUI::IsRecordModeIconActive() const {
    return IsResImage(m_sRecordModeIcon, 381) || IsResImage(m_sRecordModeIcon, 383) ||
           IsResImage(m_sRecordModeIcon, 384);
}
bool CMonitorListEncItemUI::IsSettingIconActive() const { return IsResImage(m_sSettingIcon, 392); }
bool CMonitorListEncItemUI::IsOnvifIconActive() const { return IsResImage(m_sOnvifIcon, 548); }

void CMonitorListEncItemUI::LayoutParts() {
    const RECT& r = m_rcItem;
    int indent = 0;
    if (TDevTreeNode* node = CMonitorListUI::NodeOfRow(m_pRow)) indent = node->level * 8 + 8;
    const RECT corner = EmptyAt(r.right, r.bottom);
    m_rcPicture = ImageSize(m_sPicture).cx > 0 ? FromLeft(r.left + indent, m_sPicture, false) : corner;
    const int afterFirst = IsEmpty(m_rcPicture) ? r.left + indent : m_rcPicture.right;
    m_rcSecond =
        m_sSecondPicture.empty() ? EmptyAt(afterFirst, r.top) : FromLeft(afterFirst + m_nGap, m_sSecondPicture, false);
    m_rcSetting = m_sSettingIcon.empty() ? corner : LeftOf(r.right, m_sSettingIcon, true);
    m_rcOnvif = m_sOnvifIcon.empty() ? corner : LeftOf(r.right, m_sOnvifIcon, true);
    const int recordRight = m_sSettingIcon.empty() ? r.right : m_rcSetting.left;
    m_rcRecordMode = m_sRecordModeIcon.empty() ? corner : LeftOf(recordRight, m_sRecordModeIcon, true);
    const int left = (m_sSecondPicture.empty() ? afterFirst : m_rcSecond.right) + m_nGap;
    int right = r.right - m_nGap;
    if (m_bHot) {
        if (!m_sRecordModeIcon.empty())
            right = m_rcRecordMode.left - m_nGap;
        else if (!m_sSettingIcon.empty())
            right = m_rcSetting.left - m_nGap;
    }
    m_rcText = RECT{left, r.top + 2, right, r.bottom - 1};
}

int CMonitorListEncItemUI::IconUnderCursor() {
    int icon = 0;
    if (!m_sRecordModeIcon.empty() && IsRecordModeIconActive() && CursorIn(m_rcRecordMode)) icon = 1;
    if (!m_sSettingIcon.empty() && IsSettingIconActive() && CursorIn(m_rcSetting)) icon = 2;
    if (!m_sOnvifIcon.empty() && IsOnvifIconActive() && CursorIn(m_rcOnvif)) icon = 3;
    return icon;
}

bool CMonitorListEncItemUI::IsCursorOnToolIcon() {
    return (!m_sRecordModeIcon.empty() && CursorIn(m_rcRecordMode)) ||
           (!m_sSettingIcon.empty() && CursorIn(m_rcSetting)) || (!m_sOnvifIcon.empty() && CursorIn(m_rcOnvif));
}

bool CMonitorListEncItemUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    if (!GetManager()) return true;
    if (int icon = IconUnderCursor()) Notify(uinotify::kMonitorEncItemClick, WPARAM(icon));
    return true;
}

CDuiString CMonitorListEncItemUI::GetToolTip() const {
    auto* self = const_cast<CMonitorListEncItemUI*>(this);
    if (!GetManager()) return CLabelUI::GetToolTip();
    if (!m_sRecordModeIcon.empty() && IsRecordModeIconActive() && self->CursorIn(m_rcRecordMode)) {
        if (IsResImage(m_sRecordModeIcon, 384)) return LangStr(111);
        if (IsResImage(m_sRecordModeIcon, 383)) {
            // The icon is drawn only while hot: keep it drawn while its tooltip shows.
            if (!m_bHot) self->SetHot(true);
            return LangStr(112);
        }
        return LangStr(113);
    }
    if (!m_sSettingIcon.empty() && IsSettingIconActive() && self->CursorIn(m_rcSetting)) return LangStr(114);
    if (!m_sOnvifIcon.empty() && IsOnvifIconActive() && self->CursorIn(m_rcOnvif)) return LangStr(330);
    if (self->CursorIn(m_rcPicture) || self->CursorIn(m_rcText) || self->CursorIn(m_rcSecond)) return m_sName.c_str();
    return CLabelUI::GetToolTip();
}

void CMonitorListEncItemUI::DoEvent(TEventUI& event) {
    if (PassOnUnwantedMouse(event)) return;
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS: m_bFocused = event.Type == UIEVENT_SETFOCUS; return;
        case UIEVENT_DBLCLICK:
            if (GetManager() && IsVisible() && IsEnabled() &&
                ((!m_sPicture.empty() && CursorIn(m_rcPicture)) ||
                 (!m_sSecondPicture.empty() && CursorIn(m_rcSecond)) || CursorIn(m_rcText)))
                Notify(uinotify::kMonitorEncItemDoubleClick);
            break;
        case UIEVENT_BUTTONUP:
            if (GetManager() && IconUnderCursor()) Activate();
            break;
        case UIEVENT_CONTEXTMENU: {
            if (!GetManager()) break;
            const bool onRecord = IsRecordModeIconActive() && CursorIn(m_rcRecordMode);
            const bool onSetting = IsSettingIconActive() && CursorIn(m_rcSetting);
            if (!onRecord && !onSetting) Notify(uinotify::kMonitorEncItemContextmenu);
            break;
        }
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSEHOVER:
            if (!m_bHot) SetHot(true);
            break;
        case UIEVENT_MOUSELEAVE:
            if (m_bHot) SetHot(false);
            break;
        case UIEVENT_SETCURSOR:
            if (GetManager()) SetCursor(LoadCursor(nullptr, IconUnderCursor() ? IDC_HAND : IDC_ARROW));
            return;
        default: break;
    }
    CLabelUI::DoEvent(event);
}

void CMonitorListEncItemUI::PaintParts(CUiCanvas* dc, DWORD color) {
    if (!m_sPicture.empty()) DrawPart(dc, m_rcPicture, PictureHtml(m_sPicture), color);
    if (!m_sSecondPicture.empty()) DrawPart(dc, m_rcSecond, PictureHtml(m_sSecondPicture), color);
    DrawPart(dc, m_rcText, m_sName, color);
    if (!m_bHot) return;
    if (IsRecordModeIconActive()) DrawPart(dc, m_rcRecordMode, ToolHtml(m_sRecordModeIcon), color);
    if (IsSettingIconActive()) DrawPart(dc, m_rcSetting, ToolHtml(m_sSettingIcon), color);
    if (IsOnvifIconActive()) DrawPart(dc, m_rcOnvif, ToolHtml(m_sOnvifIcon), color);
}
