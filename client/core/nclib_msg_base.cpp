// The base handler: login results, synchronisation progress, connection loss, NVR sleep and
// alarm linkage.
#include <cstring>

#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nclib_msg_handle.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/user_records.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// Follows an NVR's connection from login to loss, with the instance number in wParam as the key to
// its data object. A successful login asks the library to synchronise, progress notices then
// change the NVR's text in the device tree, and the final notice refreshes the pages and attaches
// the NVR's dispatchers to the main window. Connection loss detaches them again and clears the
// library's data. IsAutoConnect runs through all of this: failures of automatically connected NVRs
// mostly set a check state, while those of the others open a message box.
constexpr uint16_t kOk = 0;
constexpr uint16_t kTimeout = 1;
constexpr uint16_t kRefused = 51;
constexpr uint32_t kBoxStyle = 0x2000;
constexpr uint16_t kTooEarly = 48020;

uint16_t InsOf(WPARAM w) { return static_cast<uint16_t>((w >> 16) & 0xFF); }

// Name, address and port in use, for the failure texts.
std::string AddressText(CTextNo text, const CNcNvrData& n) {
    // Address and port are chosen by the same flag, so a local address is not shown with a remote
    // port.
    bool local = n.DefaultLoginMode == 0;
    return NcFormatLangText(
        text, {n.NvrName, local ? n.NvrAddr : n.NvrAddrRemote, std::to_string(local ? n.NvrPort : n.NvrPortRemote)});
}

// The language number of the profile's language: 1 simplified, 2 traditional Chinese.
int LanguageNo() {
    // With no profile the result is 0, the same as for any language other than the two Chinese
    // ones.
    if (!g_pNcGlobal || !g_pNcGlobal->Profile()) return 0;
    std::string l = g_pNcGlobal->Profile()->GetLanguage();
    return l == "Chinese" ? 1 : l == "Chinese.cht" ? 2 : 0;
}

// The four dispatchers of an NVR that report to the main window: front-end devices, NVR
// settings, users and audio, in this order.
template <class F>
void ForMainWndDisps(IManagerDisp* m, F&& fn) {
    if (!m) return;
    // The casts give the four dispatchers one common type, which the braced list needs; a missing
    // dispatcher is skipped.
    for (IDispEvent* d : {static_cast<IDispEvent*>(m->GetPUDisp()), static_cast<IDispEvent*>(m->GetNVRDisp()),
                          static_cast<IDispEvent*>(m->GetUserDisp()), static_cast<IDispEvent*>(m->GetAudioDisp())})
        if (d) fn(d);
}

std::string ErrorText(uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); }

}  // namespace

int CNclibMsgBaseHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pMainFrame) return 0;
    switch (msg) {
        case WM_NCLIB_LOGIN_RES: OnLoginRes(wParam, lParam); break;
        case WM_NCLIB_SYNCDATA_STATE_NTY: OnSyncDataState(wParam, lParam); break;
        case WM_NCLIB_DISC_OSP_NTY: OnDiscOspNty(wParam); break;
        case WM_NCLIB_NVR_SLEEP_NTY: m_pMainFrame->OnNvrSleepNty(wParam); break;
        case WM_NCLIB_NVR_ALARMLINKAGE_NTY:
            if (InsOf(wParam) != 0 && lParam != 0) m_pMainFrame->OnAlarmLinkageNty(wParam);
            break;
        default: break;
    }
    return 0;
}

// Takes back a login attempt: disconnects, clears the name and the password unless their own save
// flags are set, drops the channel-right table and removes any suffix from the tree text.
// resetState also sets the library's connection state to 0.
void CNclibMsgBaseHandle::LoginFailed(CNcNvrData* nvr, uint16_t ins, bool resetState) {
    NcLibDisconnectNvr(ins);
    if (!nvr->IsSavNvrUserName) std::memset(nvr->NvrUserName, 0, sizeof nvr->NvrUserName);
    if (!nvr->IsSavNvrPwd) std::memset(nvr->NvrPwd, 0, sizeof nvr->NvrPwd);
    nvr->m_pChnPriTable = nullptr;
    if (resetState)
        if (CNCLibData* data = nvr->GetLibData()) data->SetConnState(0);
    m_pMainFrame->MonitorWndsSetNvrItemText(ins, nvr->NvrName);
}

// Handles success, timeout and refusal; other results change nothing. Both failures end in
// LoginFailed, after the user has been told or the check state has been set.
void CNclibMsgBaseHandle::OnLoginRes(WPARAM wParam, LPARAM lParam) {
    INcMainFrame& f = *m_pMainFrame;
    const uint16_t ins = InsOf(wParam);
    const uint16_t r = static_cast<uint16_t>(wParam & 0xFFFF);
    CNcNvrData* nvr = f.FindNvrTreeItem(ins);
    if (!nvr) return;
    if (r == kOk) {
        NcLibSyncLibData(ins);
        // When no table is returned, the pointer already stored stays as it is.
        if (void* table = f.LibChnPriTable(ins)) nvr->m_pChnPriTable = table;
        f.MonitorWndsSetNvrItemText(ins, std::string(nvr->NvrName) + LangStr(242));
        if (nvr->IsAutoConnect == 1) f.SetDefaultPwdCheckState(ins, 3);
        f.UpdateDeskDownButton(ins, true);
    } else if (r == kTimeout) {
        std::string text = AddressText(TextNo(246), *nvr);
        if (nvr->IsAutoConnect == 0)
            f.NvrMessageBox(text, LangStr(168), kBoxStyle, false, false);
        else
            f.SetDefaultPwdCheckState(ins, 0);
        // After a timeout the connection state is reset only for an automatically connected NVR; a
        // refusal resets it in every case.
        LoginFailed(nvr, ins, nvr->IsAutoConnect != 0);
    } else if (r == kRefused) {
        const uint16_t reason = static_cast<uint16_t>(lParam & 0xFFFF);
        // The reason is read whole or as two bytes: 535 is 2 * 256 + 23, so kind 23 with sub 2,
        // which selects text 301.
        const uint8_t kind = static_cast<uint8_t>(reason & 0xFF), sub = static_cast<uint8_t>(reason >> 8);
        std::string text;
        if (reason == 21) {
            bool special = CNcGlobal::IsSpecialEdition() || CNcGlobal::IsWhiteBrand();
            int lang = LanguageNo();
            // NcFormatLangText drops a place that has no value, so outside Chinese the text
            // appears without the NVR's name.
            text = special                    ? std::string(LangStr(340))
                   : (lang == 1 || lang == 2) ? NcFormatLangText(TextNo(303), {nvr->NvrName})
                                              : NcFormatLangText(TextNo(303), {});
        } else if (kind == 23) {
            const CTextNo second = sub == 1   ? TextNo(300)
                                   : sub == 2 ? TextNo(301)
                                   : sub == 4 ? TextNo(302)
                                              : TextNo(245);
            text = NcFormatLangText(TextNo(244), {nvr->NvrName, LangStrOf(second)});
        } else {
            text = NcFormatLangText(TextNo(244), {nvr->NvrName, ErrorText(reason)});
        }
        // A refusal with kTooEarly shows no box and leaves automatic connection on, but still goes
        // through LoginFailed.
        if (reason != kTooEarly) {
            bool single = false;
            if (nvr->IsAutoConnect == 1) {
                f.RemoveDefaultPwdCheck(ins);
                if (CNcLocalDataCenter* dc = f.DataCenter()) {
                    // Automatic connection is switched off and saved. A failed save is only
                    // logged, so the change then holds just in this object.
                    nvr->IsAutoConnect = 0;
                    int rc = dc->NVRFuncSaveNvr(nvr);
                    if (rc != NCDATA_OK) NcLogInfo("pDataCenter->NVRFuncModifyNvr failed, code = %d\n", rc);
                }
                // Only an automatically connected NVR refused for reason 21 asks for a single box,
                // so several such refusals do not stack up boxes.
                single = reason == 21;
            }
            f.NvrMessageBox(text, LangStr(168), kBoxStyle, true, single);
        }
        LoginFailed(nvr, ins, true);
    }
}

// Without a refusal lParam is the state: 1 to 21 is a step under way, 0 a failure that
// disconnects, 22 the end; other values are ignored. With a refusal it packs step and failure
// count: 0x00020005 is step 5, failed twice.
void CNclibMsgBaseHandle::OnSyncDataState(WPARAM wParam, LPARAM lParam) {
    INcMainFrame& f = *m_pMainFrame;
    const uint16_t ins = InsOf(wParam);
    const uint16_t r = static_cast<uint16_t>(wParam & 0xFFFF);
    CNcNvrData* nvr = f.FindNvrTreeItem(ins);
    if (!nvr) return;
    if (r == kRefused) {
        uint32_t step = static_cast<uint32_t>(lParam & 0xFFFF),
                 failures = static_cast<uint32_t>((lParam >> 16) & 0xFFFF);
        // Numbers outside these ranges are dropped before any text or check state changes.
        if (step < 1 || step > 21 || failures < 1 || failures > 9) return;
        f.MonitorWndsSetNvrItemText(
            ins, std::string(nvr->NvrName) +
                     NcFormatLangText(TextNo(239), {std::to_string(step), std::to_string(failures)}));
        if (nvr->IsAutoConnect == 1) f.SetDefaultPwdCheckState(ins, 0);
        return;
    }
    if (lParam >= 1 && lParam <= 21) {
        f.MonitorWndsSetNvrItemText(
            ins, std::string(nvr->NvrName) + NcFormatLangText(TextNo(241), {std::to_string(lParam)}));
        return;
    }
    if (lParam == 0) {
        std::string text = AddressText(TextNo(240), *nvr);
        if (CNcLocalDataCenter* dc = f.DataCenter()) dc->NVRFuncDisconnectNvr(nvr);
        f.MonitorWndsSetNvrItemText(ins, nvr->NvrName);
        if (nvr->IsAutoConnect == 1)
            f.SetDefaultPwdCheckState(ins, 0);
        else
            f.NvrMessageBox(text, std::string(), kBoxStyle, false, false);
        return;
    }
    if (lParam != 22) return;
    f.MonitorWndsSetNvrItemText(ins, nvr->NvrName);
    // Without the global object the sort type counts as 0, which sorts by name.
    int sort = g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0;
    f.MonitorWndsSortEncOnSync(sort == 0   ? INcMainFrame::SORT_BY_NAME
                               : sort == 2 ? INcMainFrame::SORT_BY_DEVID
                                           : INcMainFrame::SORT_BY_ID,
                               ins);
    // Each page is looked up at this moment and skipped when none is registered.
    if (INcSummarySink* summary = NcSummarySinkSlot::Get()) summary->OnSynopsisSyncEnd(ins);
    if (INcEMapSink* emap = NcEMapSinkSlot::Get()) emap->OnSyncEndViews(ins);
    f.MonitorWndsRebuildNvrTree(ins);
    if (INcTrackingSink* tracking = NcTrackingSinkSlot::Get()) tracking->TrackingOnSyncEnd(ins);
    if (ins != 255) f.FaceSetCurrentNvr(ins);
    if (INcTvWallSink* tv = NcTvWallSinkSlot::Get()) tv->RebuildNvrDevTree(ins);
    f.MonitorWndsRebrowseNvrPanes(ins);
    if (INcPlaybackSink* playback = NcPlaybackSinkSlot::Get()) playback->RefreshPlayback(ins);
    // The counterpart is UnSetWnd in OnDiscOspNty; both must cover the same dispatchers, which the
    // shared helper ensures.
    ForMainWndDisps(nvr->GetManagerDisp(), [&](IDispEvent* d) { d->SetWnd(reinterpret_cast<uintptr_t>(f.MainWnd())); });
    // The read may run after this method has returned: it holds a copy of ins but refers to the
    // main window, which must outlive it.
    AskAway(ins, [&f, ins] { f.SyncNetPortConfig(ins); });
    CNcLocalDataCenter* dc = f.DataCenter();
    // The password dialogs come only for a manual login as admin with the default password, and
    // only while the data centre still holds this same object for the instance.
    if (!dc || dc->GetNvrData(ins) != nvr || std::strcmp(nvr->NvrUserName, "admin") != 0 ||
        std::strcmp(nvr->NvrPwd, NcDataGetDefaultUserPwd()) != 0 || nvr->IsAutoConnect != 0)
        return;
    uint8_t user[sizeof(TNvrUserInfo)] = {};
    if (CNCLibData* data = nvr->GetLibData()) {
        TNvrUserInfo info = data->GetLoginUserInfo();
        std::memcpy(user, &info, sizeof user);
    }
    if (f.RunDefaultPwdTips(ins, user) == 2) {
        dc->NVRFuncDisconnectNvr(nvr);
        return;
    }
    // The user name starts at byte 1 of the record; strnlen stops after 32 bytes when no
    // terminator is found.
    std::string name(reinterpret_cast<const char*>(user + 1), strnlen(reinterpret_cast<const char*>(user + 1), 32));
    if (f.RunDefaultPwdModify(ins, name, user) == 2) dc->NVRFuncDisconnectNvr(nvr);
}

// The asker is created at an NVR's first read and kept in the map, so later reads of that NVR use
// the same one.
void CNclibMsgBaseHandle::AskAway(uint16_t ins, std::function<void()> read) {
    std::unique_ptr<CNvrAsker>& asker = m_mAskers[ins];
    if (!asker) asker = std::make_unique<CNvrAsker>(ins);
    // The inner function copies read, since the parameter is gone once this method returns.
    const bool asked = asker->Ask([read]() -> CNvrAsker::Answer {
        read();
        return {};
    });
    if (!asked) read();  // no hand-over window: read here
}

// The automatic box is closed even when the instance is not in the tree. For a known NVR the
// dispatchers are detached and the library's data cleared before the main window handles the
// disconnect.
void CNclibMsgBaseHandle::OnDiscOspNty(WPARAM wParam) {
    INcMainFrame& f = *m_pMainFrame;
    const uint16_t ins = InsOf(wParam);
    f.CloseAutoCloseMsgBox(ins);
    CNcNvrData* nvr = f.FindNvrTreeItem(ins);
    if (!nvr) return;
    ForMainWndDisps(nvr->GetManagerDisp(),
                    [&](IDispEvent* d) { d->UnSetWnd(reinterpret_cast<uintptr_t>(f.MainWnd())); });
    nvr->m_pChnPriTable = nullptr;
    NcLibClearNvrData(ins);
    f.OnNvrDisconnect(ins);
}
