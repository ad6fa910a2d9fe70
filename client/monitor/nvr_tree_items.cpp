/*
 * Finds an NVR's row in a device tree by its library instance number and keeps that row's label,
 * picture and child rows in step with the connection. The label, icon and reset functions start
 * with a row lookup and do nothing when the tree has no such row, so callers can pass every
 * window's tree. Rows carry the NVR object's address as their key, which is how a row leads back
 * to its data. Starting a connect goes through checks first, then points the library's result
 * senders at the main window, and only then makes the call.
 */
#include "client/monitor/nvr_tree_items.h"

#include <string>

#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/nclib_msg_handle.h"
#include "client/monitor/connect_fail_text.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Both ends count as valid: 1 and 254 pass, 0 and 255 do not.
bool ValidInstance(uint16_t insId) { return insId >= 1 && insId <= 254; }

// The texts a label carries after the NVR's name: connected, logging in.
constexpr CTextNo kNvrItemSuffixes[] = {CONNECTED_SUFFIX_STR, LOGGING_IN_SUFFIX_STR};

// The NVR and the item of its row in `tree`; false for an instance outside 1..254 or without a row.
bool NvrItemOf(CMonitorListUI* tree, uint16_t insId, CNcNvrData** nvr, CMonitorListItemUI** item) {
    // FindNvrTreeItem itself has no range check, so the instance is tested before the search. The
    // outputs may be partly set when the result is false; callers use them only after true.
    CControlUI* row = nullptr;
    if (!ValidInstance(insId) || !FindNvrTreeItem(tree, insId, nvr, &row)) return false;
    *item = CMonitorListUI::ItemOfNode(CMonitorListUI::NodeOfRow(row));
    return *item != nullptr;
}

// An empty tail never matches. Otherwise a suffix whose text is empty would match every label in
// RenameNvrItem and end its search before the real suffix was tried.
bool EndsWith(const std::string& text, const std::string& tail) {
    return !tail.empty() && text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The node type is checked before the cast because the key is an object address only in NVR nodes;
// device nodes keep a number there. The counterpart that stores the address is
// DisconnectedNvrDesc.
CNcNvrData* NvrOfNode(const TDevTreeNode* node) {
    return node && node->type == DEVTREE_NODE_NVR ? reinterpret_cast<CNcNvrData*>(node->key) : nullptr;
}

}  // namespace

CNcNvrData* NvrOfTreeRow(CControlUI* row) { return NvrOfNode(CMonitorListUI::NodeOfRow(row)); }

bool FindNvrTreeItem(CMonitorListUI* tree, uint16_t insId, CNcNvrData** nvrOut, CControlUI** rowOut) {
    if (!tree) return false;
    // A linear search over all rows that stops at the first match. Either output may be null when
    // the caller needs only the other or just the yes or no.
    for (int i = 0; i < tree->GetCount(); ++i) {
        CControlUI* row = tree->GetItemAt(i);
        CNcNvrData* nvr = NvrOfNode(CMonitorListUI::NodeOfRow(row));
        if (nvr && nvr->m_byInsId == insId) {
            if (nvrOut) *nvrOut = nvr;
            if (rowOut) *rowOut = row;
            return true;
        }
    }
    return false;
}

void SetNvrItemText(CMonitorListUI* tree, const char* suffix, uint16_t insId, bool nameOnly) {
    CNcNvrData* nvr = nullptr;
    CMonitorListItemUI* item = nullptr;
    if (!NvrItemOf(tree, insId, &nvr, &item)) return;
    std::string text = nvr->NvrName;
    if (!nameOnly && suffix) text += suffix;
    item->SetDisplayName(text);
}

void RenameNvrItem(CMonitorListUI* tree, uint16_t insId) {
    CNcNvrData* nvr = nullptr;
    CMonitorListItemUI* item = nullptr;
    if (!NvrItemOf(tree, insId, &nvr, &item)) return;
    std::string suffix;
    // The suffix is recognised from the label on screen, in the current language, so it has to be
    // read before the label is replaced. A label "Gate" plus the connected suffix, with the NVR
    // now named "Yard", becomes "Yard" plus that suffix; a label with neither suffix becomes the
    // bare name.
    for (CTextNo suffixText : kNvrItemSuffixes) {
        std::string text = NcFormatLangText(suffixText, {});
        if (EndsWith(item->GetDisplayName(), text)) {
            suffix = std::move(text);
            break;
        }
    }
    item->SetDisplayName(nvr->NvrName + suffix);
}

void UpdateNvrItemIcon(CMonitorListUI* tree, uint16_t insId) {
    CNcNvrData* nvr = nullptr;
    CMonitorListItemUI* item = nullptr;
    if (!NvrItemOf(tree, insId, &nvr, &item)) return;
    const bool broadcast = nvr->m_byCallState == 2;
    // A login mode other than 0 (local) or 1 (remote) leaves the name empty, and that empty name
    // is still handed to the item below.
    const char* icon = "";
    if (nvr->DefaultLoginMode == 0)
        icon = broadcast ? "monitor_icon_nvr_login_local_broadcast.png" : "monitor_icon_nvr_login_local.png";
    else if (nvr->DefaultLoginMode == 1)
        icon = broadcast ? "monitor_icon_nvr_login_remote_broadcast.png" : "monitor_icon_nvr_login_remote.png";
    item->SetPicture(icon);
}

TDevTreeNodeDesc DisconnectedNvrDesc(const CNcNvrData* nvr) {
    TDevTreeNodeDesc d;
    d.flags[0] = d.flags[1] = d.flags[5] = 1;
    d.name = nvr->NvrName;
    if (nvr->DefaultLoginMode == 0 || nvr->DefaultLoginMode == 1) d.image = "monitor_icon_nvr_login_disconnect.png";
    // The node holds the address only and does not own the NVR, so the object has to stay alive as
    // long as a row refers to it.
    d.key = reinterpret_cast<uintptr_t>(nvr);
    return d;
}

void ResetNvrItem(CMonitorListUI* tree, uint16_t insId) {
    CNcNvrData* nvr = nullptr;
    CControlUI* row = nullptr;
    if (!FindNvrTreeItem(tree, insId, &nvr, &row)) return;
    // The device rows go first, while the node still stands for the connected NVR; then the row
    // takes the disconnected description, and its tools are switched last.
    tree->RemoveChildItems(CMonitorListUI::NodeOfRow(row));
    tree->UpdateNode(row, true, DisconnectedNvrDesc(nvr));
    tree->SetNvrItemConnected(row, false);
}

void ClearNvrItem(CMonitorListUI* tree, uint16_t insId, int flag) {
    // A zero flag leaves the row as it is.
    if (ValidInstance(insId) && flag) ResetNvrItem(tree, insId);
}

void MonitorWndsOnNvrConnectLost(const std::vector<CMonitorListUI*>& trees, uint16_t insId) {
    if (!ValidInstance(insId)) return;
    for (CMonitorListUI* tree : trees) {
        // Windows whose tree has no row for this NVR are skipped, so the log lines appear once per
        // tree that is really reset.
        if (!FindNvrTreeItem(tree, insId, nullptr, nullptr)) continue;
        NcLogInfo("ConnectLost called\n");
        ResetNvrItem(tree, insId);
        NcLogInfo("Reset NVR Item status\n");
    }
}

bool ConnectNvrFromTree(CNcLocalDataCenter* center, CNcNvrData* nvr, HWND mainWnd,
                        const std::vector<CMonitorListUI*>& trees) {
    if (!nvr) return false;
    INCLibData* cache = NcGetLibData(nvr->m_byInsId);
    if (!cache) return false;
    // State 1 means a connect is already running, and a second one is not started on top of it.
    if (cache->GetConnState() == 1) {
        NcLogInfo("CMainFrame::ConncentNVR wState is NVRSTATE_CONNECT\n");
        return false;
    }
    if (!nvr->NvrName[0]) {
        NcLogInfo("CMainFrame::ConncentNVR pNvrData->m_abyNvrName is empty\n");
        return false;
    }
    if (!nvr->NvrPwd[0] || !nvr->NvrUserName[0]) {
        NcLogInfo("CMainFrame::ConncentNVR pNvrData->m_abyNvrPwd or pNvrData->m_abyNvrUserName is empty\n");
        return false;
    }
    if (!center) return true;
    if (IManagerDisp* disp = nvr->GetManagerDisp()) {
        // Every library result of this NVR reaches the main window, whichever window asked.
        const auto wnd = reinterpret_cast<uintptr_t>(mainWnd);
        // The receiver is set before the connect call below, so results that arrive during the
        // connect already have a window to go to.
        disp->SetWnd(wnd);
        IDispEvent* parts[] = {disp->GetNVRRecord(), disp->GetVideoDisp(), disp->GetPUDisp(), disp->GetNVRDisp(),
                               disp->GetPicDisp()};
        for (IDispEvent* part : parts)
            if (part) part->SetWnd(wnd);
    }
    if (!center->NVRFuncConnectNvr(nvr, nvr->DefaultLoginMode)) {
        NcLogInfo("pDataCenter->NVRFuncConnectNvr failed, name = %s\n", nvr->NvrName);
        // A failed start may leave a label with a logging-in suffix; the bare name removes it in
        // every window.
        for (CMonitorListUI* tree : trees) SetNvrItemText(tree, "", nvr->m_byInsId, true);
        return false;
    }
    return true;
}
