// The add-device window as a tool of a monitor window: one for the NVR the operator chose,
// over the NVR's cache and front-end dispatcher, with the selection of the NVR's node in the
// window's device tree, the ONVIF login dialog and the change-address dialog.
#include "client/app/tool_factory_add_dev.h"

#include <arpa/inet.h>

#include <memory>

#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "client/devicecfg/dvs_modify_ip_dlg.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/nvrmgmt/admin/add_dev_dvs.h"
#include "client/nvrmgmt/admin/add_dev_replace_dlg.h"
#include "client/nvrmgmt/admin/con_onvif_dev_info.h"
#include "client/nvrmgmt/admin/rtsp_pwd_dlg.h"
#include "client/nvrmgmt/admin/set_dvs_reg_ip_dlg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// The NVR's node among the tree's nodes (its key is the NVR's object).
const TDevTreeNode* NvrNode(const TDevTreeNode* node, uintptr_t nvr) {
    // A null node ends the search, so an empty tree simply gives no match.
    if (!node) return nullptr;
    // The search is depth first and stops at the first match. Both type and key must agree, so a
    // node of another type with an equal key is passed over.
    if (node->type == DEVTREE_NODE_NVR && node->key == nvr) return node;
    for (const TDevTreeNode* child : node->children)
        if (const TDevTreeNode* hit = NvrNode(child, nvr)) return hit;
    return nullptr;
}

// The device ids of the NVR node's children, in tree order.
TDelDevSel TreeSelectionOf(CMonitorWndBase* owner, CNcNvrData* nvr) {
    // The selection stays as constructed when the window has no tree or the NVR has no node in it.
    TDelDevSel sel;
    CMonitorListUI* tree = owner->GetDevTree();
    const TDevTreeNode* node = tree ? NvrNode(tree->GetRoot(), reinterpret_cast<uintptr_t>(nvr)) : nullptr;
    if (!node) return sel;
    for (const TDevTreeNode* child : node->children) {
        // Children beyond the capacity of the id array are left out, which keeps the write below
        // inside it.
        if (sel.byNum == sizeof sel.abyDevId) break;
        // The device id sits in bits 8 to 15 of the child's key: a key of 0x0305 gives id 3, and
        // the low byte 5 is dropped.
        sel.abyDevId[sel.byNum++] = uint8_t(uint32_t(child->key) >> 8);
    }
    return sel;
}

// The lookup is made at each use and not kept, so callers must handle null, both for no NVR and
// for an NVR without a dispatcher.
IManagerDisp* ManagerOfNvr(CNcNvrData* nvr) { return nvr ? nvr->GetManagerDisp() : nullptr; }

// The address or kind dialog for one found device, modal over the add-device window; true
// after its OK.
bool RunRtspPwdDlg(CRtspPwdDlg& dlg, CMonitorWndBase* owner) {
    // The active window is preferred as parent, because the add-device window is normally in front
    // when it asks. The monitor window serves when this thread has no active window.
    HWND parent = ::GetActiveWindow() ? ::GetActiveWindow() : owner->GetHWND();
    if (!dlg.Create(parent, "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) return false;
    CenterWindowOnOwner(&dlg, parent);
    // Any other way of closing the dialog counts as a cancel, and the callers then leave their
    // outputs untouched.
    return dlg.ShowModal() == CRtspPwdDlg::RESULT_OK;
}

}  // namespace

// The callbacks built here hold the NVR and the monitor window as plain pointers, so both must
// outlive the add-device window. Returns null when the window could not be created.
CWindowWnd* MakeAddDevice(CMonitorWndBase* owner, const TToolTarget& target, std::function<void(CWindowWnd*)> forget) {
    CNcNvrData* nvr = target.nvr;
    // Only the low byte of the instance id is kept, so 0x0102 would become 2.
    const auto insId = uint8_t(target.insId);
    TAddDevEnv env;
    env.lib = [nvr]() -> CNCLibData* { return nvr ? nvr->GetLibData() : nullptr; };
    env.pu = [nvr]() -> IPUDisp* {
        IManagerDisp* m = ManagerOfNvr(nvr);
        return m ? m->GetPUDisp() : nullptr;
    };
    // The front-end, NVR, manager and record dispatchers, in this order.
    env.attach = [nvr](HWND hwnd, bool on) {
        IManagerDisp* m = ManagerOfNvr(nvr);
        if (!m) return;
        const auto w = reinterpret_cast<uintptr_t>(hwnd);
        // A missing dispatcher, or one without the event interface, casts to null and is skipped.
        // Attaching and detaching walk the same list, so each dispatcher that got the window on
        // attach is asked to release it on detach.
        for (IDispEvent* ev : {dynamic_cast<IDispEvent*>(m->GetPUDisp()), dynamic_cast<IDispEvent*>(m->GetNVRDisp()),
                               dynamic_cast<IDispEvent*>(m), dynamic_cast<IDispEvent*>(m->GetNVRRecord())})
            if (ev) on ? ev->SetWnd(w) : ev->UnSetWnd(w);
    };
    env.treeSelection = [owner, nvr] { return TreeSelectionOf(owner, nvr); };
    // Without the global object the code itself is shown as a decimal number.
    env.codeText = [](uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::to_string(code); };
    // Adding under a chosen number is offered when the profile's [AddDeviceById] ShowFlag is 1.
    env.showAddById = [] { return g_pNcGlobal ? g_pNcGlobal->Profile()->GetInt("ShowFlag", "AddDeviceById", 0) : 0; };
    // The login is written only after OK. The dialog lives on the stack, so its fields are copied
    // out before the return.
    env.onvifLogin = [nvr, insId, owner](const TDevInfo& dev, TOnvifLogin* login) {
        CConOnvifDevInfo dlg([nvr] { return ManagerOfNvr(nvr); });
        dlg.m_byInsId = insId;
        dlg.SetDevInfo(&dev);
        HWND parent = ::GetActiveWindow() ? ::GetActiveWindow() : owner->GetHWND();
        if (!dlg.Create(parent, "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) return false;
        CenterWindowOnOwner(&dlg, parent);
        if (dlg.ShowModal() != CConOnvifDevInfo::RESULT_OK) return false;
        *login = {dlg.m_strUser, dlg.m_strPwd, dlg.m_bSamePwd != FALSE};
        return true;
    };
    // Works like the plain ONVIF login, but the dialog runs in device id mode and also yields the
    // chosen number. The same-password flag is always false here, whatever the dialog holds.
    env.addByIdLogin = [nvr, insId, owner](const TDevInfo& dev, TOnvifLogin* login, uint8_t* devId) {
        CConOnvifDevInfo dlg([nvr] { return ManagerOfNvr(nvr); });
        dlg.m_byInsId = insId;
        dlg.m_bDevIdMode = TRUE;
        dlg.SetDevInfo(&dev);
        HWND parent = ::GetActiveWindow() ? ::GetActiveWindow() : owner->GetHWND();
        if (!dlg.Create(parent, "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) return false;
        CenterWindowOnOwner(&dlg, parent);
        if (dlg.ShowModal() != CConOnvifDevInfo::RESULT_OK) return false;
        *login = {dlg.m_strUser, dlg.m_strPwd, false};
        *devId = dlg.m_byDevId;
        return true;
    };
    env.replace = [nvr, insId, owner](const std::string& name, TDevInfo* replaced) {
        CAddDevReplaceDlg dlg([nvr] { return ManagerOfNvr(nvr); });
        dlg.m_byInsId = insId;
        // string::copy writes no terminator and stops one short of the buffer, so a long name is
        // cut. The terminator must already be in the buffer, which relies on the dialog having
        // cleared it.
        name.copy(dlg.m_szNewDevName, sizeof dlg.m_szNewDevName - 1);
        HWND parent = ::GetActiveWindow() ? ::GetActiveWindow() : owner->GetHWND();
        if (!dlg.Create(parent, "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) return false;
        CenterWindowOnOwner(&dlg, parent);
        if (dlg.ShowModal() != CAddDevReplaceDlg::RESULT_OK) return false;
        *replaced = dlg.m_tReplacedDev;
        return true;
    };
    env.rtspUrl = [nvr, insId, owner](const TDevInfo& dev, std::string* url) {
        CRtspPwdDlg dlg([nvr] { return ManagerOfNvr(nvr); });
        dlg.m_byInsId = insId;
        dlg.m_tDevInfo = dev;
        if (!RunRtspPwdDlg(dlg, owner)) return false;
        // Swapping is enough because the dialog is destroyed right after; the caller's old text
        // goes with it.
        url->swap(dlg.m_strText);
        return true;
    };
    env.askKind = [nvr, insId, owner](const TDevInfo& dev, bool* decoder) {
        CRtspPwdDlg dlg([nvr] { return ManagerOfNvr(nvr); });
        dlg.m_byInsId = insId;
        dlg.m_tDevInfo = dev;
        // The same dialog class serves two questions. With this mode off, its answer is read from
        // the decoder flag and not from the text.
        dlg.m_bPwdMode = FALSE;
        if (!RunRtspPwdDlg(dlg, owner)) return false;
        *decoder = dlg.m_bDecoder != FALSE;
        return true;
    };
    env.modifyIp = [nvr, insId, owner](uint32_t ip) {
        CDvsModifyIpDlg dlg(DvsModifyIpEnvOf(nvr));
        dlg.m_byInsId = insId;
        dlg.m_dwDvsIp = ntohl(ip);
        HWND parent = ::GetActiveWindow() ? ::GetActiveWindow() : owner->GetHWND();
        if (!dlg.Create(parent, "dvsmodifyipdlg", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) return;
        CenterWindowOnOwner(&dlg, parent);
        // The result is ignored, since this callback reports nothing back to the window.
        dlg.ShowModal();
    };
    // Also reports nothing: a failed creation and a cancelled dialog look the same to the
    // add-device window.
    env.setRegIp = [nvr, insId, owner](const TDevInfo& dev) {
        CSetDvsRegIpDlg dlg([nvr] { return ManagerOfNvr(nvr); });
        dlg.m_tDevInfo = dev;
        dlg.m_byNvrInsId = insId;
        HWND parent = ::GetActiveWindow() ? ::GetActiveWindow() : owner->GetHWND();
        if (!dlg.Create(parent, "setdvsregip",
                        WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 0, 0, 0))
            return;
        CenterWindowOnOwner(&dlg, parent);
        dlg.ShowModal();
    };
    // The window object deletes itself with its window, after the opener forgot it.
    auto made = std::make_shared<CWindowWnd*>(nullptr);
    // The window object needs this callback before its own address exists, so the callback reads
    // the address from a shared cell that is filled right after construction. While the cell is
    // still null, closing does not call forget.
    env.closed = [made, forget = std::move(forget)] {
        if (forget && *made) forget(*made);
    };
    auto* wnd = new CAddDevDvs(env);
    *made = wnd;
    // Set before the window is created, so that code running during creation already finds the
    // instance id.
    wnd->m_byInsId = insId;
    if (CreateToolWindow(wnd, owner, target, "adddevdvs")) return wnd;
    // On failure the object is freed here and the opener gets null, so it has no window to
    // remember.
    delete wnd;
    return nullptr;
}
