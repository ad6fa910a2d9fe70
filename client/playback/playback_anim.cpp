#include "client/playback/playback_anim.h"

namespace {

bool PlayJob(CPaintManagerUI* pm, RECT rc, DWORD ms, int x, int y, double rotation) {
    if (!pm) return false;
    TAnimJobUI job;
    job.type = UIANIMTYPE_FLAT;
    job.duration = ms;
    job.rc = rc;
    job.xOffset = x;
    job.yOffset = y;
    job.zOffset = 4;
    job.alpha = 255;
    job.rotation = rotation;
    job.interpolation = UIANIMINTERP_COSINE;
    return pm->AddAnimJob(job);
}

bool IsZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace

bool PlayPlaybackFlyIn(CPaintManagerUI* pm, RECT rc) { return PlayJob(pm, rc, 300, 40, 0, 0.3); }
bool PlayPlaybackTipAnimation(CPaintManagerUI* pm, RECT rc) { return PlayJob(pm, rc, 500, 4, 40, 0.1); }

void FlyInControl(CPaintManagerUI* pm, const char* name, RECT fallback) {
    CControlUI* c = pm ? pm->FindControl(name) : nullptr;
    if (!c) return;
    const RECT r = c->GetPos();
    PlayPlaybackFlyIn(pm, IsZero(r) ? fallback : r);
}

void ShowInfoTips(CPaintManagerUI* pm, const std::string& text, bool show, bool longTip) {
    CControlUI* label = pm ? pm->FindControl("mainframe_info_tips") : nullptr;
    if (!label) return;
    CControlUI* icon = pm->FindControl("mainframe_info_icon");
    pm->KillTimer(label);
    if (show) {
        label->SetText(text.c_str());
        label->SetToolTip(text.c_str());
        label->SetMouseEnabled(true);
        label->SetAttribute("textcolor", "#FFFF0000");
        if (icon) icon->SetBkImage("nvr_alarm_mode_current.png");
        if (CControlUI* area = pm->FindControl("mainframe_info_area")) PlayPlaybackTipAnimation(pm, area->GetPos());
        pm->SetTimer(label, kInfoTipTimer, longTip ? kInfoTipLongMs : kInfoTipMs);
    } else {
        label->SetText("");
        label->SetToolTip("");
        label->SetMouseEnabled(false);
        label->SetAttribute("textcolor", "#FF000000");
        if (icon) icon->SetBkImage("");
    }
    label->Invalidate();
}
