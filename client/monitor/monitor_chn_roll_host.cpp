#include "client/monitor/monitor_chn_roll_host.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/monitor/tool_launchers.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/uikit/dialog_base.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr uint32_t kMustBeOnline = 1;
constexpr int kCaptionText = 168;
// The tree menu's command that opens the channel-rename window of a camera.
constexpr char kChnRenameCommand[] = "monitor_list_enc_rename";
constexpr DWORD kToolStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

CNCLibData* LibData(CNcLocalDataCenter* center, uint16_t ins) {
    CNcNvrData* nvr = center && ins >= 1 && ins <= NC_MAX_NVR_OBJS ? center->GetNvrData(ins) : nullptr;
    return nvr ? nvr->GetLibData() : nullptr;
}

}  // namespace

CNcLocalDataCenter* CMonitorChnRollHost::Center() const {
    return m_pOwner && m_pOwner->m_pServices ? m_pOwner->m_pServices->center : nullptr;
}

bool CMonitorChnRollHost::NvrByLocalId(uint8_t localId, std::string* name, int* state, uint16_t* ins) {
    CNcNvrData* nvr = Center() && localId ? Center()->FindNvrDataById(localId) : nullptr;
    if (!nvr) return false;
    *name = std::string(nvr->NvrName, strnlen(nvr->NvrName, sizeof nvr->NvrName));
    *ins = nvr->m_byInsId;
    CNCLibData* data = nvr->m_byInsId != NC_INVALID_INS ? nvr->GetLibData() : nullptr;
    *state = data ? data->GetConnState() : 0;
    return true;
}

bool CMonitorChnRollHost::LocalIdOfIns(uint16_t ins, uint8_t* localId) {
    CNcNvrData* nvr = Center() && ins >= 1 && ins <= NC_MAX_NVR_OBJS ? Center()->GetNvrData(ins) : nullptr;
    if (!nvr) return false;
    *localId = uint8_t(nvr->NcNvrId);
    return true;
}

bool CMonitorChnRollHost::ChannelName(uint16_t ins, uint8_t dev, uint8_t chn, std::string* name) {
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    CNCLibData* data = LibData(Center(), ins);
    if (!data || data->GetEncChnInfo(chn, dev, rec) != 1) return false;
    *name = CNcGlobal::GetChnDisplayName(rec);
    return true;
}

bool CMonitorChnRollHost::DeviceOnline(uint16_t ins, uint8_t dev) {
    CNCLibData* data = LibData(Center(), ins);
    int notFound = 0;
    return data && data->IsDvsExist(dev, kMustBeOnline, &notFound) == 1;
}

bool CMonitorChnRollHost::FirstEncChn(uint16_t ins, uint8_t dev, uint8_t* chn, bool* minor) {
    CNCLibData* data = LibData(Center(), ins);
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (!data || data->GetFirstEncChnOfDev(dev, rec) != 1) return false;
    *chn = rec[5];  // the record's channel index
    TDevFullInfo info;
    *minor = data->GetDvsInfo(dev, &info) == 1 && info.tInfo.bySupport2Stream == 1;
    return true;
}

bool CMonitorChnRollHost::NvrDevices(uintptr_t value, uint8_t* localId, std::vector<TRollDevice>* out) {
    auto* nvr = reinterpret_cast<CNcNvrData*>(value);
    CNCLibData* data = nvr && nvr->m_byInsId != NC_INVALID_INS ? nvr->GetLibData() : nullptr;
    if (!data) return false;
    *localId = uint8_t(nvr->NcNvrId);
    out->clear();
    for (const TNcDevEntry& d : data->GetAllDvsInfo()) {
        TRollDevice r;
        r.dev = d.tInfo.tDevNo.byDevId;
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        r.hasEncChn = data->GetFirstEncChnOfDev(r.dev, rec) == 1;
        r.firstChn = rec[5];
        r.online = d.bOnline != 0;
        r.minor = d.tInfo.bySupport2Stream == 1;
        out->push_back(r);
    }
    return true;
}

uint8_t CMonitorChnRollHost::PaneCycle(int pane) {
    return Center() && pane >= 0 && pane < 64 ? Center()->m_abyPaneCycle[pane] : 0;
}

CMonitorBodyPaneUI* CMonitorChnRollHost::PaneOfGlobalIndex(int pane) {
    return m_pOwner ? MonitorWndsGetPaneByIndex(m_pOwner->m_pRegistry, pane) : nullptr;
}

int CMonitorChnRollHost::MessageBox(HWND, const std::string& text, UINT style) {
    return m_pOwner ? MonitorBox(m_pOwner->TreeEnv(), 0, TextNo(kCaptionText), style, text) : IDCANCEL;
}

void CMonitorChnRollHost::OnChnRollWndGone(CMonitorWndEncChnRollVisit* wnd) {
    if (m_pOwner) ForgetTool(m_pOwner, EMonitorTool::RollVisit, wnd);
    delete this;
}

void MonitorWndsShowChnRollVisit(CMonitorWndBase* asking, CMonitorBodyPaneUI* pane) {
    if (!asking || !pane) return;
    CMonitorWndBase* shows = MonitorWndsFindByPaneIndex(pane->PaneIndex(), asking->m_pRegistry);
    if (!shows) shows = asking;
    MonitorWndsShowTool(shows->m_pRegistry, shows, EMonitorTool::RollVisit, EToolLaunch::Recreate,
                        [pane](CMonitorWndBase* owner) -> CWindowWnd* {
                            auto* host = new CMonitorChnRollHost(owner);
                            CMonitorWndEncChnRollVisit* wnd = nullptr;
                            CDialogBase::ShowOnce(
                                wnd, {owner->GetHWND(), "MonitorWndEncChnRollVisit", kToolStyle}, [host, pane] {
                                    auto* made = new CMonitorWndEncChnRollVisit(host, host->CenterOf());
                                    made->SetPane(pane);
                                    return made;
                                });
                            if (!wnd) {
                                delete host;
                                return nullptr;
                            }
                            if (CControlUI* caption = wnd->m_PaintManager.FindControl("Caption"))
                                caption->SetText(LangStr(201));
                            return wnd;
                        });
}

int CMonitorGroupSettingHost::SaveBox(const std::string& text, UINT style) {
    return m_pOwner ? MonitorBox(m_pOwner->TreeEnv(), 0, TextNo(37999), style, text) : IDCANCEL;
}

// A member's rename icon: the channel-rename window of the camera opens over the group
// window's monitor window, and those of the other monitor windows close.
void CMonitorGroupSettingHost::ShowChnRename(uint16_t ins, uint8_t dev, uint8_t chn) {
    CNcLocalDataCenter* center = m_nvrs.CenterOf();
    CNcNvrData* nvr = center && ins >= 1 && ins <= NC_MAX_NVR_OBJS ? center->GetNvrData(ins) : nullptr;
    if (m_pOwner && nvr) RunToolCommand(m_pOwner, kChnRenameCommand, TToolTarget(nvr, ins, dev, chn));
}

void CMonitorGroupSettingHost::OnGroupSettingClosed(CWndNvrGroupSetting* wnd, bool saved) {
    if (m_pOwner) {
        m_pOwner->OnGroupSettingClosed(saved);
        CWindowWnd*& slot = MonitorToolSlot(m_pOwner, EMonitorTool::GroupSetting);
        if (slot == wnd) slot = nullptr;
    }
    delete this;
}

void MonitorWndShowGroupSetting(CMonitorWndBase* owner) {
    if (!owner) return;
    CWindowWnd*& slot = MonitorToolSlot(owner, EMonitorTool::GroupSetting);
    if (slot && IsWindow(slot->GetHWND())) DestroyWindow(slot->GetHWND());
    slot = nullptr;
    auto* host = new CMonitorGroupSettingHost(owner);
    CWndNvrGroupSetting* wnd = nullptr;
    CDialogBase::ShowOnce(wnd, {owner->GetHWND(), "NvrGroupSetting", kToolStyle}, [host, owner] {
        return new CWndNvrGroupSetting(host, owner->m_pServices ? owner->m_pServices->center : nullptr);
    });
    if (!wnd) {
        delete host;
        return;
    }
    slot = wnd;
    owner->ShowTreeTabPage(0);
}
