// The info panel under the calendar: the tips area or, while a pane's synopsis selection
// is on, the setting area with its range, chosen pane and either the size estimate of a
// record download or the options of a synopsis task; above them the two synopsis
// information buttons. The tab keeps the panel's state; this file shows it and reads the
// operator's input back.
#include <strings.h>

#include <cstdio>
#include <ctime>

#include "client/playback/playback_date_fields.h"
#include "client/playback/playback_page_wnd.h"
#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"

namespace {

// The panel is 168 pixels high with the setting area and 154 with the tips; ApplyInfoPanel sets
// the chosen value as both fixed and minimum height, so the two always agree.
constexpr int kTipsHeight = 154, kSettingHeight = 168;
// Tested against the setting area's tag; any other value selects the synopsis controls.
constexpr int kDownloadSubMode = 1;

// The controls of one sub-mode, each shown or hidden through its container.
const char* const kDownloadCtrls[] = {"summarysetting_recdownload_tips", "summarysetting_startrecdownload_btn"};
// No container may hold names from both lists: ApplyInfoPanel goes through this list last, so its
// choice would override the one made for the download controls.
const char* const kSynopsisCtrls[] = {"summarysetting_start_btn", "summarysetting_resolution_name",
                                      "radio_summary_setting_CIF", "radio_summary_setting_D1",
                                      "radio_summary_setting_720P"};

// A control that is missing or has no Option interface counts as not selected.
bool OptionSelected(CPaintManagerUI& pm, const char* name) {
    CControlUI* c = pm.FindControl(name);
    auto* o = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
    return o && o->IsSelected();
}

// Acts on the direct parent, so whatever else lies in that container appears and disappears with
// the named control, whose own visible flag stays as it was.
void ShowParent(CPaintManagerUI& pm, const char* name, bool show) {
    if (CControlUI* c = pm.FindControl(name))
        if (CControlUI* parent = c->GetParent()) parent->SetVisible(show);
}

}  // namespace

// Works one way, from the tab's state to the controls. The range goes into the same date and time
// fields the operator edits, so edits have to be taken over by ReadSummarySettingCtrls before this
// runs again.
void CPlaybackPageWnd::ApplyInfoPanel() {
    const TSummarySettingArea& a = m_pTab->SummarySetting();
    CPaintManagerUI& pm = m_PaintManager;
    if (CControlUI* panel = pm.FindControl("playback_InfoSetting")) {
        panel->SetFixedHeight(a.shown ? kSettingHeight : kTipsHeight);
        panel->SetMinHeight(a.shown ? kSettingHeight : kTipsHeight);
    }
    if (CControlUI* c = pm.FindControl("playback_TipsSetting")) c->SetVisible(!a.shown);
    if (CControlUI* c = pm.FindControl("playback_SummarySetting")) {
        c->SetVisible(a.shown);
        c->SetTag(static_cast<UINT_PTR>(a.tag));
    }
    const bool download = a.tag == kDownloadSubMode;
    for (const char* n : kDownloadCtrls) ShowParent(pm, n, download);
    for (const char* n : kSynopsisCtrls) ShowParent(pm, n, !download);
    if (CControlUI* c = pm.FindControl("summarysetting_cur_wnd")) {
        // Sixteen bytes hold any int: two characters before it, up to eleven for the number, the
        // bracket and the terminator. Pane 3 gives " (3)".
        char text[16];
        std::snprintf(text, sizeof text, " (%d)", a.pane);
        c->SetTag(static_cast<UINT_PTR>(a.pane));
        c->SetText(text);
    }
    PutLocal(pm, "summarysetting_startdate", "summarysetting_starttime", a.start);
    PutLocal(pm, "summarysetting_enddate", "summarysetting_endtime", a.end);
    if (CControlUI* c = pm.FindControl("summarysetting_startdate")) c->SetTag(a.nvr);
    if (CControlUI* c = pm.FindControl("summarysetting_recdownload_tips")) c->SetText(a.sizeText.c_str());
    if (CControlUI* tip = pm.FindControl("summarysetting_errtips")) {
        // A timer left from an earlier error is stopped first, so that it cannot run out on the
        // new text; only an error starts one again below.
        pm.KillTimer(tip);
        const bool err = a.errShown;
        tip->SetText(a.errTip.c_str());
        tip->SetToolTip(a.errTip.c_str());
        // The cast is unchecked: the control with this name has to be a label.
        static_cast<CLabelUI*>(tip)->SetTextColor(err ? 0xFFFF0000 : 0xFF000000);
        if (CControlUI* icon = pm.FindControl("summarysetting_erricon"))
            icon->SetBkImage(err ? "nvr_mpu_style_alarminfo_tip.png" : "");
        if (err) pm.SetTimer(tip, kErrTipTimer, kErrTipMs);
    }
    // The synopsis information buttons: the refresh button only while the marks show.
    const TPlaybackContext& ctx = m_pTab->Records();
    // These two are shown in either mode; only the refresh button itself, further down, follows
    // m_bMotionObjMode.
    if (CControlUI* c = pm.FindControl("Display_summary_info_ID")) c->SetVisible(true);
    if (CControlUI* c = pm.FindControl("Refresh_summary_info_ID")) c->SetVisible(true);
    if (CControlUI* c = pm.FindControl("playback_Placeholder_ID")) {
        c->SetFixedWidth(6);
        c->SetMinWidth(6);
    }
    auto option = [&](const char* name) {
        CControlUI* c = pm.FindControl(name);
        return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
    };
    if (COptionUI* d = option("Display_summary_info_btn")) {
        d->SetVisible(true);
        d->Selected(ctx.m_bMotionObjMode != 0);
    }
    if (COptionUI* r = option("Refresh_summary_info_btn")) {
        r->SetVisible(ctx.m_bMotionObjMode != 0);
        // With the mode off the hidden button keeps its last selection; it is set again when the
        // mode is on.
        if (ctx.m_bMotionObjMode) r->Selected(ctx.m_bShowSummaryInfo != 0);
    }
}

// Overwrites only the range and the resolution; the pane, NVR and tag stay as the tab set them.
void CPlaybackPageWnd::ReadSummarySettingCtrls() {
    TSummarySettingArea& a = m_pTab->SummarySetting();
    CPaintManagerUI& pm = m_PaintManager;
    a.start = ComposeLocal(pm, "summarysetting_startdate", "summarysetting_starttime");
    a.end = ComposeLocal(pm, "summarysetting_enddate", "summarysetting_endtime");
    // 0 stands when neither button below is selected, which covers CIF without testing it. With
    // 720P selected the result is 2, whatever D1 says.
    a.resolution = 0;
    if (OptionSelected(pm, "radio_summary_setting_D1")) a.resolution = 1;
    if (OptionSelected(pm, "radio_summary_setting_720P")) a.resolution = 2;
}

// The result tells whether the name was matched, not whether the action succeeded. Case is ignored
// here, while DispatchTabCommand compares exactly.
bool CPlaybackPageWnd::DispatchInfoCommand(const std::string& name) {
    CPlaybackTab& t = *m_pTab;
    auto is = [&](const char* n) { return strcasecmp(name.c_str(), n) == 0; };
    if (is("playbackscalesummarybtn")) {
        t.OnScaleSummaryBtn();
    } else if (is("playbackscaledownloadbtn")) {
        t.OnScaleDownloadBtn();
    } else if (is("summarysetting_back_btn")) {
        t.OnSummarySettingBack();
    } else if (is("summarysetting_start_btn")) {
        // The start calls take no arguments, so the fields must be read into the tab's setting
        // area first; otherwise it would still hold the earlier range and resolution.
        ReadSummarySettingCtrls();
        t.OnSummarySettingStart();
    } else if (is("summarysetting_startrecdownload_btn")) {
        ReadSummarySettingCtrls();
        t.OnSummarySettingStartRecDownload();
    } else if (is("Display_summary_info_btn")) {
        // Passes the button's selection as it stands at this moment, or false if the button is
        // missing.
        t.OnDisplaySummaryInfoBtn(OptionSelected(m_PaintManager, "Display_summary_info_btn"));
    } else if (is("Refresh_summary_info_btn")) {
        t.OnRefreshSummaryInfoBtn(OptionSelected(m_PaintManager, "Refresh_summary_info_btn"));
    } else {
        return false;
    }
    return true;
}
