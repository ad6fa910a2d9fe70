#include "client/monitor/monitor_list_tool_items.h"

#include <cstring>

#include "client/monitor/enc_list_order.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "client/uikit/client_notify.h"

namespace {

bool IsMouseEvent(int type) { return type >= UIEVENT_MOUSEMOVE && type <= UIEVENT_SCROLLWHEEL; }

// The value of an attribute in an image text, or the text itself for a plain file name.
std::string Attribute(const std::string& text, const char* key) {
    const std::string k = std::string(key) + "='";
    size_t p = text.find(k);
    if (p == std::string::npos) return "";
    p += k.size();
    size_t e = text.find('\'', p);
    return e == std::string::npos ? "" : text.substr(p, e - p);
}

}  // namespace

CMonitorListToolItemUI::CMonitorListToolItemUI(std::vector<TIcon> icons, bool rightToLeft, const char* clickEvent)
    : m_vecIcons(std::move(icons)), m_bRightToLeft(rightToLeft), m_szClickEvent(clickEvent) {
    m_vecImages.resize(m_vecIcons.size());
    m_vecRects.resize(m_vecIcons.size());
}

LPVOID CMonitorListToolItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "MonitorListNvrToolItem") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void CMonitorListToolItemUI::SetIconImage(size_t index, const std::string& image) {
    if (index < m_vecImages.size()) m_vecImages[index] = image;
}

bool CMonitorListToolItemUI::IsIconActive(size_t index) const {
    if (index >= m_vecImages.size() || m_vecImages[index].empty()) return false;
    for (const std::string& a : m_vecIcons[index].activeImages)
        if (m_vecImages[index] == a) return true;
    return false;
}

SIZE CMonitorListToolItemUI::ImageSize(const std::string& image) const {
    CPaintManagerUI* pm = GetManager();
    if (!pm || image.empty()) return SIZE{0, 0};
    const TImageInfo* info = image.find("res='") != std::string::npos
                                 ? pm->GetImageEx(Attribute(image, "res").c_str(), Attribute(image, "restype").c_str())
                                 : pm->GetImageEx(image.c_str());
    return info ? SIZE{info->nX, info->nY} : SIZE{0, 0};
}

void CMonitorListToolItemUI::LayoutIcons() {
    const RECT& r = m_rcItem;
    const RECT corner{r.right, r.bottom, r.right, r.bottom};
    if (!m_bRightToLeft) {
        // Left to right, the first icon after a lead of two gaps and three icon widths.
        int x = r.left;
        for (size_t i = 0; i < m_vecImages.size(); ++i) {
            SIZE sz = ImageSize(m_vecImages[i]);
            if (!sz.cx) {
                m_vecRects[i] = corner;
                continue;
            }
            if (i == 0) x = r.left + 2 * m_nGap + 3 * sz.cx;
            const int top = r.top + (r.bottom - r.top - sz.cy) / 2;
            m_vecRects[i] = RECT{x, top, x + sz.cx, top + sz.cy};
            x += sz.cx + m_nGap;
        }
        return;
    }
    // Right to left, the last icon ending a gap before the right edge, raised two pixels.
    int right = r.right - m_nGap;
    for (size_t k = m_vecImages.size(); k-- > 0;) {
        SIZE sz = ImageSize(m_vecImages[k]);
        if (!sz.cx) {
            m_vecRects[k] = corner;
            continue;
        }
        const int top = r.top + (r.bottom - r.top - sz.cy) / 2 - 2;
        m_vecRects[k] = RECT{right - sz.cx, top, right, top + sz.cy};
        right -= sz.cx + m_nGap;
    }
}

void CMonitorListToolItemUI::SetPos(RECT rc, bool needInvalidate) {
    CLabelUI::SetPos(rc, needInvalidate);
    LayoutIcons();
}

void CMonitorListToolItemUI::SetHot(bool hot) {
    m_bHot = hot;
    LayoutIcons();
    Invalidate();
    if (m_pLinked) m_pLinked->SetHot(hot);
}

bool CMonitorListToolItemUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    if (!GetManager()) return true;
    m_sCommand.clear();
    for (size_t i = 0; i < m_vecIcons.size(); ++i)
        if (IsIconActive(i) && IsCursorInItemRect(this, m_vecRects[i])) m_sCommand = m_vecIcons[i].command;
    if (!m_sCommand.empty()) GetManager()->SendNotify(this, m_szClickEvent);
    m_sCommand.clear();
    return true;
}

void CMonitorListToolItemUI::DoEvent(TEventUI& event) {
    if (IsMouseEvent(event.Type) && !IsMouseEnabled()) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CLabelUI::DoEvent(event);
        return;
    }
    auto onActive = [&] {
        for (size_t i = 0; i < m_vecIcons.size(); ++i)
            if (IsIconActive(i) && IsCursorInItemRect(this, m_vecRects[i])) return true;
        return false;
    };
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS: m_bFocused = event.Type == UIEVENT_SETFOCUS; return;
        case UIEVENT_BUTTONUP:
            if (GetManager() && onActive()) Activate();
            break;
        case UIEVENT_MOUSEENTER: SetHot(true); break;
        case UIEVENT_MOUSELEAVE:
            SetHot(false);
            if (m_pRow) m_pRow->SetFixedHeight(26);
            break;
        case UIEVENT_SETCURSOR:
            if (GetManager()) SetCursor(LoadCursor(nullptr, onActive() ? IDC_HAND : IDC_ARROW));
            return;
        default: break;
    }
    CLabelUI::DoEvent(event);
}

void CMonitorListToolItemUI::PaintText(CUiCanvas* dc) {
    CPaintManagerUI* pm = GetManager();
    if (!pm) return;
    DWORD color = IsEnabled() ? (m_dwTextColor ? m_dwTextColor : pm->GetDefaultFontColor())
                              : (m_dwDisabledTextColor ? m_dwDisabledTextColor : pm->GetDefaultDisabledColor());
    if (!m_bShowHtml) {
        CLabelUI::PaintText(dc);
        return;
    }
    if (!m_bHot) return;
    for (size_t i = 0; i < m_vecImages.size(); ++i) {
        if (m_vecImages[i].empty()) continue;
        RECT rc = m_vecRects[i];
        int links = 0;
        const std::string html = CMonitorListItemUI::ToolHtml(m_vecImages[i]);
        CRenderEngine::DrawHtmlText(dc, pm, rc, html.c_str(), color, nullptr, nullptr, links,
                                    m_uTextStyle | DT_SINGLELINE);
    }
}

CMonitorListToolItemUI* NewEncToolItem() {
    return new CMonitorListToolItemUI(
        {
            {{"monitor_list_enc_status.png"}, "enc_item_status"},
            {{"monitor_list_enc_record_setting.png"}, "enc_item_record_setting"},
            {{"monitor_list_enc_pic_snap.png"}, "enc_item_pic_snap"},
            {{"monitor_list_enc_pic_query.png"}, "enc_item_pic_query"},
            {{"monitor_list_enc_reboot.png"}, "enc_item_reboot"},
            {{"monitor_list_enc_upgrade.png"}, "enc_item_upgrade"},
            {{ResImageText(392)}, "enc_item_setting"},
            {{"monitor_list_enc_website.png"}, "enc_item_website"},
        },
        false, uinotify::kMonitorEncToolItemClick);
}

CMonitorListToolItemUI* NewNvrToolItem() {
    return new CMonitorListToolItemUI(
        {
            {{"monitor_list_nvr_alarm_mgr.png"}, "nvr_item_alarm_mgr"},
            {{"monitor_list_nvr_user_mgr.png"}, "nvr_item_user_mgr"},
            {{"monitor_list_nvr_log_mgr.png"}, "nvr_item_log_mgr"},
            {{"monitor_list_nvr_disk_mgr.png"}, "nvr_item_disk_mgr"},
            {{"monitor_list_nvr_import_export.png"}, "nvr_item_import_export"},
            {{"monitor_list_nvr_net_test.png"}, "nvr_item_net_test"},
            {{"monitor_list_nvr_layout_style.png"}, "nvr_item_layout_style"},
            {{"monitor_list_nvr_sys_upgrade.png"}, "nvr_item_sys_upgrade"},
            {{"monitor_list_nvr_reboot_shutdown.png"}, "nvr_item_sys_reboot_shutdown"},
            {{"monitor_list_nvr_sys_recover.png"}, "nvr_item_sys_recover"},
            {{"monitor_list_nvr_sys_status.png"}, "nvr_item_sys_status"},
            {{"monitor_list_nvr_broadcast.png", "monitor_list_nvr_broadcast_active.png"}, "nvr_item_broadcast"},
        },
        true, uinotify::kMonitorNvrToolItemClick);
}
