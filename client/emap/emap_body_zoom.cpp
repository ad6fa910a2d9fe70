// The map body's zoom and pan controls (from "EMapBody.xml"), the mouse wheel and the edit
// grid.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/emap/dialog_builder_emap_callback.h"
#include "client/emap/emap_alarm_ui.h"
#include "client/emap/emap_body.h"
#include "client/emap/emap_little_map.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "compat/uitk/button.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/label.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/progress.h"
#include "compat/win32/win32.h"

namespace {

constexpr float kMinZoom = 0.1f, kMaxZoom = 5.0f, kPanStep = 0.05f;
constexpr DWORD kGridColour = 0xFFC4C4C4, kGridLabelColour = 0xFFFFFFFF;
constexpr int kGridCells = 9;
// The alarm list's button and its looks while the list is hidden and while it shows.
constexpr char kAlarmButton[] = "emapex_alarm_hide";
constexpr char kEMapPageName[] = "emap";  // the page control in the main window and the own window
struct TAlarmButtonLook {
    const char *normal, *hot;
};
constexpr TAlarmButtonLook kListHidden{"emapex_little_body_btn_hide.png", "emapex_little_body_btn_hide_over.png"},
    kListShown{"emapex_little_body_btn_show.png", "emapex_little_body_btn_show_over.png"};

float ZoomedIn(float z) { return z >= 1.0f ? std::min(z + 0.5f, kMaxZoom) : std::min(z + 0.1f, 1.0f); }
float ZoomedOut(float z) { return z > 1.0f ? std::max(z - 0.5f, 1.0f) : std::max(z - 0.1f, kMinZoom); }

// The buttons of the zoom panel: zoom and centre moves.
struct TZoomButton {
    const char* name;
    float (*zoom)(float);
    float dx, dy;
};
const TZoomButton kZoomButtons[] = {
    {"emapex_zoomctrl_Out", ZoomedIn, 0, 0},         {"emapex_zoomctrl_In", ZoomedOut, 0, 0},
    {"emapex_zoomctrl_Left", nullptr, -kPanStep, 0}, {"emapex_zoomctrl_Right", nullptr, kPanStep, 0},
    {"emapex_zoomctrl_Top", nullptr, 0, -kPanStep},  {"emapex_zoomctrl_Bottom", nullptr, 0, kPanStep},
};

int SliderOfZoom(float z) { return int((z - kMinZoom) * 100.0f / 4.9f + 0.5f); }

}  // namespace

void CEMapBodyUI::DoInit() {
    CContainerUI::DoInit();
    if (m_bControlsBuilt || !GetManager()) return;
    m_bControlsBuilt = true;
    CDialogBuilder builder;
    CDialogBuilderEmapCallback callback(m_pManager, m_env);
    if (CControlUI* root = builder.Create("EMapBody.xml", nullptr, &callback, GetManager(), nullptr)) Add(root);
    m_pZoomSlider = dynamic_cast<CSliderUI*>(GetManager()->FindSubControlByName(this, "emapex_zoomctrl_Slider"));
    m_pZoomLabel = dynamic_cast<CLabelUI*>(GetManager()->FindSubControlByName(this, "emapex_zoomctrl_Per"));
    CDialogBuilder littleBuilder;
    if (CControlUI* little = littleBuilder.Create("EMapLittleMap.xml", nullptr, &callback, GetManager(), nullptr)) {
        m_pLittleMap = dynamic_cast<CEMapLittleMapUI*>(little);
        Add(little);
        PlaceLittleMap();
    }
    // The alarm panel at the body's lower left, shown by its first alarm.
    CDialogBuilder alarmBuilder;
    if (CControlUI* panel = alarmBuilder.Create("EMapAlarm.xml", nullptr, &callback, GetManager(), nullptr)) {
        Add(panel);
        TEMapAlarmEnv env;
        env.nvr = m_env.video.nvr;
        env.cancel = m_env.cancelAlarm;
        env.message = m_env.message;
        // The whole e-map page, not this body: an area or the root view may be shown in its place.
        env.pageVisible = [this] {
            CControlUI* page = GetManager() ? GetManager()->FindControl(kEMapPageName) : nullptr;
            return page && page->IsVisible();
        };
        env.body = this;
        env.focusAfterLoad = [this](uint32_t key) { SetPendingCamera(key); };
        env.startAlarmDisplay = [this] { StartAlarmDisplay(); };
        env.updateButton = [this] { UpdateAlarmButton(); };
        env.nvrType = [lookup = m_env.listNvr](uint16_t ins) {
            TEMapListNvr nvr;
            return lookup && lookup(uint8_t(ins), &nvr) && nvr.lib ? nvr.lib->GetNvrType() : -1;
        };
        m_pAlarm = std::make_unique<CEMapAlarmUI>(GetManager(), panel, m_pManager, std::move(env));
        m_pAlarm->Init();
        m_pAlarm->RebuildAlarmList();
    }
}

void CEMapBodyUI::UpdateAlarmButton() {
    auto* button =
        GetManager() ? dynamic_cast<CButtonUI*>(GetManager()->FindSubControlByName(this, kAlarmButton)) : nullptr;
    if (!button) return;
    const TAlarmButtonLook& look = !m_pAlarm || m_pAlarm->Hidden() ? kListHidden : kListShown;
    if (std::strcmp(button->GetNormalImage(), look.normal) != 0) button->SetNormalImage(look.normal);
    button->SetHotImage(look.hot);
    button->SetPushedImage(look.hot);
}

void CEMapBodyUI::PlaceLittleMap() {
    if (!m_pLittleMap) return;
    const int w = GetWidth(), h = GetHeight();
    m_pLittleMap->SetBounds(m_rcItem.right - w / 3, m_rcItem.bottom - h / 3, m_rcItem.right, m_rcItem.bottom);
    m_pLittleMap->SetMapId(m_pManager && m_byMapId ? m_pManager->GetTopMapId(m_byMapId) : 0);
}

void CEMapBodyUI::PlaceAlarmPanel() {
    CControlUI* panel = m_pAlarm ? m_pAlarm->Root() : nullptr;
    if (!panel) return;
    const RECT at{m_rcItem.left + kAlarmPanelMargin, m_rcItem.bottom - kAlarmPanelMargin - kAlarmPanelHeight,
                  std::min(m_rcItem.right - kAlarmPanelMargin, m_rcItem.left + kAlarmPanelMargin + kAlarmPanelWidth),
                  m_rcItem.bottom - kAlarmPanelMargin};
    panel->SetPos(at);
}

bool CEMapBodyUI::Notify(TNotifyUI& msg) {
    if (!m_pManager || !msg.pSender) return false;
    if (m_pLittleMap && m_pLittleMap->Notify(msg)) return true;
    if (m_pAlarm && m_pAlarm->IsVisible() && ::PtInRect(&m_pAlarm->Root()->GetPos(), msg.ptMouse))
        return m_pAlarm->Notify(msg) != 0;
    // The toolkit hands the name out by value.
    const std::string sender = msg.pSender->GetName().GetData();
    const char* type = msg.sType.GetData();
    const float z = m_pManager->m_fZoom;
    if (strcmp(type, uinotify::kBnClick) == 0) {
        for (const TZoomButton& b : kZoomButtons) {
            if (sender != b.name) continue;
            if (b.zoom) {
                const float to = b.zoom(z);
                if (to != z) m_pManager->SetView(m_pManager->m_fCenterX, m_pManager->m_fCenterY, to);
            } else {
                m_pManager->SetView(m_pManager->m_fCenterX + b.dx, m_pManager->m_fCenterY + b.dy, z);
            }
            Invalidate();
            return true;
        }
        if (sender == "emapex_zoomctrl_Center") {
            m_pManager->FitToView();
            Invalidate();
            return true;
        }
        if (sender == "emapex_up") {
            GoToParentMap();
            return true;
        }
        if (sender == kAlarmButton) {
            if (m_pAlarm) m_pAlarm->ToggleHidden();
            UpdateAlarmButton();
            return true;
        }
        return false;
    }
    if ((strcmp(type, uinotify::kSnValuechanged) == 0 || strcmp(type, uinotify::kSnValuechanging) == 0) &&
        sender == "emapex_zoomctrl_Slider" && m_pZoomSlider) {
        const float to = float(m_pZoomSlider->GetValue()) / 100.0f * 4.9f + kMinZoom;
        if (to != z) m_pManager->SetView(m_pManager->m_fCenterX, m_pManager->m_fCenterY, to);
        Invalidate();
        return true;
    }
    return false;
}

void CEMapBodyUI::OnWheel(POINT v, int delta) {
    const TEMapPixRect p = m_pManager->GetPictureRect();
    if (!m_pPicture || p.right <= p.left || p.bottom <= p.top) return;
    const float z = m_pManager->m_fZoom;
    const int n = std::abs(delta / 120);
    const float step = z >= 1.0f ? 0.1f : 0.025f;
    const float to = delta >= 0 ? std::min(z + float(n) * step, kMaxZoom) : std::max(z - float(n) * step, kMinZoom);
    // The point under the cursor keeps its place.
    const float fx = float(v.x - p.left) / float(p.right - p.left), fy = float(v.y - p.top) / float(p.bottom - p.top);
    const int w = std::max(1, int(to * float(m_pManager->m_nPicWidth))),
              h = std::max(1, int(to * float(m_pManager->m_nPicHeight)));
    m_pManager->SetView(fx - float(v.x - m_pManager->m_nViewWidth / 2) / float(w),
                        fy - float(v.y - m_pManager->m_nViewHeight / 2) / float(h), to);
    Invalidate();
}

void CEMapBodyUI::ShowZoom() {
    const float z = m_pManager->m_fZoom;
    if (m_pZoomLabel) {
        char text[32];
        snprintf(text, sizeof text, "%d%s", int(z * 100.0f), "%");
        if (strcmp(m_pZoomLabel->GetText().GetData(), text) != 0) m_pZoomLabel->SetText(text);
    }
    if (m_pZoomSlider && m_pZoomSlider->GetValue() != SliderOfZoom(z)) m_pZoomSlider->SetValue(SliderOfZoom(z));
}

void CEMapBodyUI::DrawGrid(CUiCanvas* dc) {
    const TEMapPixRect p = m_pManager->GetPictureRect();
    const int l = std::max(p.left, 0), t = std::max(p.top, 0);
    const int r = l + std::min(p.right - p.left, GetWidth() - 2), b = t + std::min(p.bottom - p.top, GetHeight() - 2);
    const int ox = m_rcItem.left + 1, oy = m_rcItem.top + 1;
    auto label = [&](const char* text, RECT rc) {
        OffsetRect(&rc, ox, oy);
        CRenderEngine::DrawText(dc, GetManager(), rc, text, kGridLabelColour, 2,
                                DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    };
    label("1", RECT{l - 3, p.top + 5, l + 17, p.top + 25});
    label("A", RECT{l + 3, p.top - 2, l + 25, p.top + 18});
    for (int i = 1; i < kGridCells; ++i) {
        const int y = p.top + (p.bottom - p.top) * i / kGridCells, x = p.left + (p.right - p.left) * i / kGridCells;
        if (y > 0 && y < m_pManager->m_nViewHeight) {
            CRenderEngine::DrawLine(dc, RECT{ox + l + 12, oy + y, ox + r, oy + y}, 1, kGridColour);
            const char row[2] = {char('1' + i), 0};
            label(row, RECT{l - 1, y - 8, l + 19, y + 12});
        }
        if (x > 0 && x < m_pManager->m_nViewWidth) {
            CRenderEngine::DrawLine(dc, RECT{ox + x, oy + t + 12, ox + x, oy + b}, 1, kGridColour);
            const char col[2] = {char('A' + i), 0};
            label(col, RECT{x - 3, t - 2, x + 17, t + 18});
        }
    }
}
