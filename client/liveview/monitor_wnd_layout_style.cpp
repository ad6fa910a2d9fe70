/*
 * Drives a popup of layout buttons from one table. The window-init notification sets each listed
 * button's visibility from the owner's pane range; a later click looks the sender's name up in the
 * same table and hands that row's variant and count to the owner. The owner may be null, in which
 * case clicks on layout buttons change nothing.
 */
#include "client/liveview/monitor_wnd_layout_style.h"
#include "compat/uitk/notify_types.h"

#include <strings.h>

namespace {

// The variant and count together pick the layout, since a count can repeat: 17 appears with
// variants 0 and 2. The number in a name need not be the count: "monitor_btn_mpu_style_7" passes
// 14.
const TLayoutButton kButtons[] = {
    {"monitor_btn_mpu_style_6", 0, 6, 6},          {"monitor_btn_mpu_style_8", 0, 8, 8},
    {"monitor_btn_mpu_style_10", 0, 10, 10},       {"monitor_btn_mpu_style_12", 0, 12, 12},
    {"monitor_btn_mpu_style_16", 0, 16, 16},       {"monitor_btn_mpu_style_17", 0, 17, 17},
    {"monitor_btn_mpu_style_34", 0, 34, 34},       {"monitor_btn_mpu_style_49", 0, 49, 49},
    {"monitor_btn_mpu_style_25", 1, 25, 25},       {"monitor_btn_mpu_style_36", 1, 36, 36},
    {"monitor_btn_mpu_style_49_avr", 1, 49, 49},   {"monitor_btn_mpu_style_64", 1, 64, 64},
    {"monitor_btn_mpu_style_vertical_3", 4, 3, 0}, {"monitor_btn_mpu_style_12_avr", 1, 12, 12},
    {"monitor_btn_mpu_style_20", 1, 20, 20},       {"monitor_btn_mpu_style_30", 1, 30, 30},
    {"monitor_btn_mpu_style_42", 1, 42, 42},       {"monitor_btn_mpu_style_56", 1, 56, 56},
    {"monitor_btn_mpu_style_63", 1, 63, 63},       {"monitor_btn_mpu_style_9", 2, 9, 9},
    {"monitor_btn_mpu_style_17_avr", 2, 17, 17},   {"monitor_btn_mpu_style_34_avr", 2, 34, 34},
    {"monitor_btn_mpu_style_48", 2, 48, 48},       {"monitor_btn_mpu_style_7", 0, 14, 0},
    {"monitor_btn_mpu_style_13_0", 0, 13, 0},
};

}  // namespace

const TLayoutButton* LayoutStyleButtons(int* count) {
    *count = (int)(sizeof kButtons / sizeof kButtons[0]);
    return kButtons;
}

void CMonitorWndLayoutStyle::OnFinalMessage(HWND hWnd) {
    if (m_pOwner) m_pOwner->OnLayoutStyleWndClosed();
    CDialogBase::OnFinalMessage(hWnd);
    // Must stay last: no member may be touched afterwards, and the window has to be allocated with
    // new.
    delete this;
}

void CMonitorWndLayoutStyle::InitButtons() {
    const int range = m_pOwner ? m_pOwner->PaneRangeSize() : 0;
    // With a range of 16 the 16-pane button shows and the 17-pane ones hide. Without an owner the
    // range is 0, leaving just the rows whose shownFrom is 0.
    for (const TLayoutButton& b : kButtons)
        if (CControlUI* c = m_PaintManager.FindControl(b.name)) c->SetVisible(b.shownFrom == 0 || range >= b.shownFrom);
}

void CMonitorWndLayoutStyle::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        InitButtons();
        return;
    }
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (strcasecmp(name, "closebtn") == 0) {
        CloseWith(1);
        return;
    }
    if (OnCaptionButton(name, ECaptionSwap::kRestoreOnly)) return;
    for (const TLayoutButton& b : kButtons)
        if (strcasecmp(name, b.name) == 0) {
            if (m_pOwner) m_pOwner->ChangeLayout(b.variant, b.count);
            return;
        }
}
