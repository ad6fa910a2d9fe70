/*
 * Spreads a connect result over the NVR's label in the given trees, the main window's tip and the
 * default-password check, and carries out the connect button. Both paths find the NVR record
 * through its tree item, so an NVR without one is ignored. For a watched NVR the check state
 * stands in for the failure tip: 1 once a connect from the button has started, 2 when it
 * succeeded, 0 when it failed.
 */
#include "client/monitor/connect_nty.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/nclib_msg_handle.h"
#include "client/monitor/connect_fail_text.h"
#include "client/monitor/nvr_toggle.h"
#include "client/monitor/nvr_tree_items.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr CTextNo P2P_UNKNOWN_ACCOUNT_STR = TextNo(244);
constexpr uint32_t P2P_UNKNOWN_ACCOUNT_RES = 48006;

// The NAT probe after a connect, with the NVR's log-in.
uint16_t ProbeNat(const CNcNvrData* nvr) {
    TNcLoginInfo login{};
    std::memcpy(login.achUserName, nvr->NvrUserName, 32);
    std::memcpy(login.achPassword, nvr->NvrPwd, 32);
    return NcLibTryNat(nvr->m_byInsId, login);
}

}  // namespace

// Instance ids 0 and 255 are treated as no NVR, here and in the two functions below.
void MonitorWndsSetNvrItemText(const TMonitorConnectEnv& env, const char* suffix, uint16_t insId, bool nameOnly) {
    if (insId == 0 || insId == 255) return;
    for (CMonitorListUI* tree : env.trees) SetNvrItemText(tree, suffix, insId, nameOnly);
}

void MonitorWndsOnConnectNvrNty(const TMonitorConnectEnv& env, int type, uint16_t insId, int code) {
    if (insId == 0 || insId == 255 || env.trees.empty() || !env.main) return;
    // The first tree alone supplies the record; the label changes then go to all trees.
    CNcNvrData* nvr = nullptr;
    if (!FindNvrTreeItem(env.trees.front(), insId, &nvr, nullptr)) return;
    // Read once before the switch, so that label, tip and check state follow the same answer
    // within a branch.
    const bool watched = env.main->DefaultPwdWatchFlag(nvr) == 1;

    switch (code) {
        case NVR_CONNECT_OK: {
            if (!env.center) return;
            // A connect reported as good still fails here if the probe returns nonzero: the NVR is
            // disconnected again and its label loses the suffix, without a tip.
            if (ProbeNat(nvr) != 0) {
                env.center->NVRFuncDisconnectNvr(nvr);
                MonitorWndsSetNvrItemText(env, "", insId, true);
                if (watched) env.main->SetDefaultPwdCheckState(nvr, 0);
                return;
            }
            if (watched) env.main->SetDefaultPwdCheckState(nvr, 2);
            MonitorWndsSetNvrItemText(env, NcFormatLangText(CONNECTED_SUFFIX_STR, {}).c_str(), insId, false);
            return;
        }
        case NVR_CONNECT_FAILED: {
            if (!watched) MonitorWndsSetNvrItemText(env, "", insId, true);
            std::string text = BuildConnectFailText(type, *nvr, env.main->GetLanguage());
            if (watched)
                env.main->SetDefaultPwdCheckState(nvr, 0);
            else
                env.main->ShowInfoTips(text);
            return;
        }
        case NVR_CONNECT_P2P_FAILED: {
            // Only error type -1004 on an unwatched NVR brings a tip; other types just reset the
            // label and, if watched, the check state.
            if (type == P2P_ERR_ACCOUNT_UNKNOWN && !watched) {
                std::string res = env.global ? env.global->GetTxtResource(P2P_UNKNOWN_ACCOUNT_RES) : "";
                std::string text = NcFormatLangText(P2P_UNKNOWN_ACCOUNT_STR, {nvr->NvrName, res});
                if (text.size() > CONNECT_FAIL_TEXT_MAX) text.resize(CONNECT_FAIL_TEXT_MAX);
                env.main->ShowInfoTips(text);
            }
            MonitorWndsSetNvrItemText(env, "", insId, true);
            if (watched) env.main->SetDefaultPwdCheckState(nvr, 0);
            return;
        }
        default: NcLogInfo("WM_NCLIB_CONNECTNVR_NTY unknown error type code = %d\n", code); return;
    }
}

void MonitorWndsToggleNvrConnection(const TMonitorConnectEnv& env, CMonitorListUI* askingTree, uint16_t insId) {
    if (insId == 0 || insId == 255 || !askingTree || !env.main) return;
    CNcNvrData* nvr = nullptr;
    if (!FindNvrTreeItem(askingTree, insId, &nvr, nullptr)) return;
    INCLibData* cache = NcGetLibData(insId);
    if (!cache) return;
    switch (NvrToggleAction(cache->GetConnState(), *nvr)) {
        case ENvrToggle::Connect:
            // The order of the operands counts: state 1 is set only after the connect call has
            // returned true.
            if (ConnectNvrFromTree(env.center, nvr, env.mainWnd, env.trees) && env.main->DefaultPwdWatchFlag(nvr) == 1)
                env.main->SetDefaultPwdCheckState(nvr, 1);
            return;
        case ENvrToggle::ShowLogin: env.main->ShowLoginProperty(nvr); return;
        case ENvrToggle::Disconnect:
            // A missing data center counts as a failed disconnect, and the early return leaves the
            // tree items as they were.
            if (!env.center || !env.center->NVRFuncDisconnectNvr(nvr)) {
                env.main->ShowDisconnectFailed();
                return;
            }
            for (CMonitorListUI* tree : env.trees) ClearNvrItem(tree, insId, 1);
            // The watch flag decides whether the NVR is entered into the default-password check
            // again or taken out of it.
            if (env.main->DefaultPwdWatchFlag(nvr) == 1)
                env.main->AddDefaultPwdCheck(nvr);
            else
                env.main->RemoveDefaultPwdCheck(nvr);
            return;
        case ENvrToggle::None: return;
    }
}
