/*
 * Shows the tab's playback settings as option boxes and, on a click on the close button, reads the
 * boxes back into the tab and the profile. The event kinds travel as bits of one mask, the three
 * fast-play options as one mode number from 0 to 2. The scales are redrawn only when the mask has
 * changed.
 */
#include "client/playback/playback_setting_wnd.h"
#include "compat/uitk/notify_types.h"

#include <strings.h>

namespace {

constexpr const char* kSection = "PlayBackSetting";
struct TEventBox {
    const char* name;
    uint32_t bit;
};
// Each box owns one bit; ticking the first two gives 1 | 2 = 3.
constexpr TEventBox kEventBoxes[] = {{"rec_local_setting_md_event", 1},
                                     {"rec_local_setting_ai_event", 2},
                                     {"rec_local_setting_vl_event", 4},
                                     {"rec_local_setting_tag_event", 8}};
// The position in this table is the mode number that InitWindow compares with m_b4KPlay.
constexpr const char* kFastPlay[] = {"rec_local_setting_autoPlay", "rec_local_setting_FullFrame",
                                     "rec_local_setting_KeyFrame"};

}  // namespace

// A control that is missing or is no option reads as unchecked, so StoreSettings leaves its event
// bit clear.
bool CPlaybackSettingWnd::IsChecked(const char* name) {
    CControlUI* c = m_PaintManager.FindControl(name);
    auto* o = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
    return o && o->IsSelected();
}

void CPlaybackSettingWnd::Check(const char* name, bool on) {
    CControlUI* c = m_PaintManager.FindControl(name);
    auto* o = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
    if (o && o->IsSelected() != on) o->Selected(on);
}

void CPlaybackSettingWnd::InitWindow() {
    TPlaybackContext& ctx = m_pTab->Records();
    Check("rec_local_setting_autoplay", ctx.m_bAutoPlay != 0);
    for (int k = 0; k < 3; ++k) Check(kFastPlay[k], m_pTab->m_b4KPlay == k);
    for (const TEventBox& b : kEventBoxes) Check(b.name, (ctx.m_dwEventShow & b.bit) != 0);
}

void CPlaybackSettingWnd::StoreSettings() {
    TPlaybackContext& ctx = m_pTab->Records();
    int autoPlay = 0;
    if (m_PaintManager.FindControl("rec_local_setting_autoplay")) {
        autoPlay = IsChecked("rec_local_setting_autoplay") ? 1 : 0;
        ctx.m_bAutoPlay = autoPlay;
    }
    uint32_t events = 0;
    for (const TEventBox& b : kEventBoxes)
        if (IsChecked(b.name)) events |= b.bit;
    // The key-frame option wins over the full-frame one; mode 0 is what is left.
    int fast = 0;
    if (IsChecked("rec_local_setting_FullFrame")) fast = 1;
    if (IsChecked("rec_local_setting_KeyFrame")) fast = 2;
    m_pTab->m_b4KPlay = fast;
    m_cProfile.SetInt("PlaybackEventShow", kSection, static_cast<int>(events));
    m_cProfile.SetInt("PlaybackAutoPlay", kSection, autoPlay);
    m_cProfile.SetInt("Playback4KPlay", kSection, fast);
    // Compared before the new mask is stored, or no change would ever be seen. Panes count from 1
    // in this call.
    if (events != ctx.m_dwEventShow) {
        ctx.m_dwEventShow = events;
        for (int p = 1; p <= CPlaybackTab::kPanes; ++p) m_pTab->RedrawPlaybackScale(p);
    }
}

void CPlaybackSettingWnd::Notify(TNotifyUI& msg) {
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) != 0 || !msg.pSender) return;
    if (msg.pSender->GetName() == "playlocalsetclosebtn") {
        // Must come before the window closes, as the settings are read from its controls.
        StoreSettings();
        CloseWith(1);
    }
}
