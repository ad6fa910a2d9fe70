/*
 * Builds the add-device window and the NVR's user manager and connects them to one NVR. Neither
 * window gets dispatchers directly: each receives an environment of callbacks that look them up
 * from the NVR at every call, so a dispatcher that has gone shows up as null. The callbacks keep
 * plain pointers to the NVR and, where needed, the monitor window, which therefore have to outlive
 * the tool. The add-device callbacks also run the modal dialogs and copy their answers out after
 * OK.
 */
#include "client/nvrmgmt/admin/add_dev_tool.h"

#include <memory>

#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/tool_factory.h"
#include "client/nvrmgmt/admin/devices/add_dev_dvs.h"
#include "client/nvrmgmt/admin/devices/add_dev_replace_dlg.h"
#include "client/nvrmgmt/admin/devices/con_onvif_dev_info.h"
#include "client/nvrmgmt/admin/devices/rtsp_pwd_dlg.h"
#include "client/nvrmgmt/admin/devices/set_dvs_reg_ip_dlg.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_mgr.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// The NVR's node among the tree's nodes (its key is the NVR's object).
const TDevTreeNode* NvrNode(const TDevTreeNode* node, uintptr_t nvr) {
    // Depth-first search that stops at the first hit. A null root is allowed and finds nothing.
    if (!node) return nullptr;
    if (node->type == DEVTREE_NODE_NVR && node->key == nvr) return node;
    for (const TDevTreeNode* child : node->children)
        if (const TDevTreeNode* hit = NvrNode(child, nvr)) return hit;
    return nullptr;
}

// The device ids of the NVR node's children, in tree order.
TDelDevSel TreeSelectionOf(CMonitorWndBase* owner, CNcNvrData* nvr) {
    TDelDevSel sel;
    CMonitorListUI* tree = owner->GetDevTree();
    const TDevTreeNode* node = tree ? NvrNode(tree->GetRoot(), reinterpret_cast<uintptr_t>(nvr)) : nullptr;
    if (!node) return sel;
    for (const TDevTreeNode* child : node->children) {
        // The id array has a fixed size; children beyond it are left out rather than written past
        // its end.
        if (sel.byNum == sizeof sel.abyDevId) break;
        // The device id is in bits 8..15 of a child's key: 0x020501 gives 5.
        sel.abyDevId[sel.byNum++] = uint8_t(uint32_t(child->key) >> 8);
    }
    return sel;
}

IManagerDisp* ManagerOfNvr(CNcNvrData* nvr) { return nvr ? nvr->GetManagerDisp() : nullptr; }

// The window the add-device window's dialogs stand over: the active one (the add-device
// window), else the monitor window.
HWND DialogParent(CMonitorWndBase* owner) { return ::GetActiveWindow() ? ::GetActiveWindow() : owner->GetHWND(); }

// Runs one of those dialogs modally; true after its OK.
template <class D>
bool ConfirmedOver(D& dlg, CMonitorWndBase* owner, const char* title = "", DWORD style = WS_POPUP | WS_VISIBLE) {
    // Read once, before Create, because the new dialog may itself become the active window and
    // would then be centred on itself.
    HWND parent = DialogParent(owner);
    // A dialog that cannot be created gives the same answer as a cancelled one.
    if (!dlg.Create(parent, title, style, 0, 0, 0, 0, 0)) return false;
    CenterWindowOnOwner(&dlg, parent);
    return dlg.ShowModal() == D::RESULT_OK;
}

// The ONVIF login of a found device, in its add-by-number mode when `byId`.
template <class Fill>
bool AskOnvifLogin(CMonitorWndBase* owner, CNcNvrData* nvr, uint8_t insId, const TDevInfo& dev, bool byId, Fill fill) {
    CConOnvifDevInfo dlg([nvr] { return ManagerOfNvr(nvr); });
    dlg.m_byInsId = insId;
    // The mode and the device record are set before ConfirmedOver, which creates the window and
    // does not return until the dialog ends.
    if (byId) dlg.m_bDevIdMode = TRUE;
    dlg.SetDevInfo(&dev);
    if (!ConfirmedOver(dlg, owner)) return false;
    // The dialog lives on this stack frame, so its answers must be copied out here. After a cancel
    // `fill` does not run and the caller's outputs keep their values.
    fill(dlg);
    return true;
}

// The address or kind dialog for one found device.
template <class Fill>
bool AskRtsp(CMonitorWndBase* owner, CNcNvrData* nvr, uint8_t insId, const TDevInfo& dev, bool pwdMode, Fill fill) {
    CRtspPwdDlg dlg([nvr] { return ManagerOfNvr(nvr); });
    dlg.m_byInsId = insId;
    dlg.m_tDevInfo = dev;
    // Password mode is only ever switched off here; otherwise the dialog keeps the mode it was
    // constructed with.
    if (!pwdMode) dlg.m_bPwdMode = FALSE;
    if (!ConfirmedOver(dlg, owner)) return false;
    fill(dlg);
    return true;
}

// The window object deletes itself with its window, after the opener forgot it; the hook
// learns the object once it is made.
template <class Env>
std::shared_ptr<CWindowWnd*> ForgetOnClose(Env& env, CMonitorWndBase* owner, EMonitorTool kind) {
    // The hook has to be in the environment before the window is constructed from it, yet it needs
    // the window's address. The shared cell bridges this: the hook holds it, and the caller stores
    // the pointer after new. While the cell is null the hook does nothing.
    auto made = std::make_shared<CWindowWnd*>(nullptr);
    env.closed = [made, owner, kind] {
        if (*made) ForgetTool(owner, kind, *made);
    };
    return made;
}

}  // namespace

// The order matters: fill the environment, add the close hook, construct the window, store its
// pointer in the hook's cell, set the instance, and only then open it.
CWindowWnd* MakeAddDevice(CMonitorWndBase* owner, const TToolTarget& target, const TModifyIpDialog& modifyIp) {
    CNcNvrData* nvr = target.nvr;
    const auto insId = uint8_t(target.insId);
    TAddDevEnv env;
    env.lib = [nvr]() -> CNCLibData* { return nvr ? nvr->GetLibData() : nullptr; };
    env.pu = [nvr]() -> IPUDisp* {
        IManagerDisp* m = ManagerOfNvr(nvr);
        return m ? m->GetPUDisp() : nullptr;
    };
    // The front-end, NVR, manager and record dispatchers, in this order.
    env.attach = [nvr](HWND hwnd, bool on) {
        // Called with `on` true to register the window for events and with false to remove it.
        // With the manager gone there is nothing to do in either case.
        IManagerDisp* m = ManagerOfNvr(nvr);
        if (!m) return;
        const auto w = reinterpret_cast<uintptr_t>(hwnd);
        for (IDispEvent* ev : {dynamic_cast<IDispEvent*>(m->GetPUDisp()), dynamic_cast<IDispEvent*>(m->GetNVRDisp()),
                               dynamic_cast<IDispEvent*>(m), dynamic_cast<IDispEvent*>(m->GetNVRRecord())})
            if (ev) on ? ev->SetWnd(w) : ev->UnSetWnd(w);
    };
    env.treeSelection = [owner, nvr] { return TreeSelectionOf(owner, nvr); };
    // Without the global object the code itself is shown as decimal text.
    env.codeText = [](uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::to_string(code); };
    // Adding under a chosen number is offered when the profile's [AddDeviceById] ShowFlag is 1.
    env.showAddById = [] { return g_pNcGlobal ? g_pNcGlobal->Profile()->GetInt("ShowFlag", "AddDeviceById", 0) : 0; };
    // The refused models are read once, when the window is made; the ShowFlag above is read anew
    // at each call.
    if (g_pNcGlobal && g_pNcGlobal->Profile()) env.refusedModels = LoadRefusedDevModels(*g_pNcGlobal->Profile());
    env.onvifLogin = [nvr, insId, owner](const TDevInfo& dev, TOnvifLogin* login) {
        return AskOnvifLogin(owner, nvr, insId, dev, false, [login](CConOnvifDevInfo& dlg) {
            *login = {dlg.m_strUser, dlg.m_strPwd, dlg.m_bSamePwd != FALSE};
        });
    };
    // The chosen number is written together with the login, and just after OK. The same-password
    // choice is always false in this mode.
    env.addByIdLogin = [nvr, insId, owner](const TDevInfo& dev, TOnvifLogin* login, uint8_t* devId) {
        return AskOnvifLogin(owner, nvr, insId, dev, true, [login, devId](CConOnvifDevInfo& dlg) {
            *login = {dlg.m_strUser, dlg.m_strPwd, false};
            *devId = dlg.m_byDevId;
        });
    };
    env.replace = [nvr, insId, owner](const std::string& name, TDevInfo* replaced) {
        CAddDevReplaceDlg dlg([nvr] { return ManagerOfNvr(nvr); });
        dlg.m_byInsId = insId;
        // A longer name is cut so that the last byte of the field is left alone.
        name.copy(dlg.m_szNewDevName, sizeof dlg.m_szNewDevName - 1);
        if (!ConfirmedOver(dlg, owner)) return false;
        *replaced = dlg.m_tReplacedDev;
        return true;
    };
    env.rtspUrl = [nvr, insId, owner](const TDevInfo& dev, std::string* url) {
        // Swapping takes the text without a copy; the dialog is destroyed right afterwards. The
        // caller's old text goes with it.
        return AskRtsp(owner, nvr, insId, dev, true, [url](CRtspPwdDlg& dlg) { url->swap(dlg.m_strText); });
    };
    env.askKind = [nvr, insId, owner](const TDevInfo& dev, bool* decoder) {
        return AskRtsp(owner, nvr, insId, dev, false,
                       [decoder](CRtspPwdDlg& dlg) { *decoder = dlg.m_bDecoder != FALSE; });
    };
    // `modifyIp` is captured by value because the parameter is a reference and this callback
    // outlives the call. An empty function makes the request do nothing.
    env.modifyIp = [nvr, insId, owner, modifyIp](uint32_t ip) {
        if (modifyIp) modifyIp(DialogParent(owner), nvr, insId, ip);
    };
    // The dialog's result is dropped, so the caller cannot tell OK from cancel.
    env.setRegIp = [nvr, insId, owner](const TDevInfo& dev) {
        CSetDvsRegIpDlg dlg([nvr] { return ManagerOfNvr(nvr); });
        dlg.m_tDevInfo = dev;
        dlg.m_byNvrInsId = insId;
        ConfirmedOver(dlg, owner, "setdvsregip",
                      WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME);
    };
    auto made = ForgetOnClose(env, owner, EMonitorTool::AddDevice);
    auto* wnd = new CAddDevDvs(env);
    *made = wnd;
    wnd->m_byInsId = insId;
    return OpenTool(wnd, owner, target, "adddevdvs");
}

// Follows the same construction order as MakeAddDevice, with fewer callbacks and no dialogs.
CWindowWnd* MakeNvrUserMgr(CMonitorWndBase* owner, const TToolTarget& target,
                           const std::function<std::string()>& factoryPwd) {
    CNcNvrData* nvr = target.nvr;
    TUserMgrEnv env;
    env.userDisp = [nvr]() -> IUserDisp* {
        IManagerDisp* m = ManagerOfNvr(nvr);
        return m ? m->GetUserDisp() : nullptr;
    };
    env.lib = [nvr]() -> CNCLibData* { return nvr ? nvr->GetLibData() : nullptr; };
    env.attach = [nvr](HWND hwnd, bool on) {
        IManagerDisp* m = ManagerOfNvr(nvr);
        if (!m) return;
        const auto w = reinterpret_cast<uintptr_t>(hwnd);
        // Only the user dispatcher and the manager are registered here, not the front-end, NVR or
        // record ones. An object that is no event source casts to null and is skipped.
        for (IDispEvent* ev : {dynamic_cast<IDispEvent*>(m->GetUserDisp()), dynamic_cast<IDispEvent*>(m)})
            if (ev) on ? ev->SetWnd(w) : ev->UnSetWnd(w);
    };
    // A null manager is fine: dynamic_cast of a null pointer gives null, which the caller must
    // expect.
    env.events = [nvr]() -> IDispEvent* { return dynamic_cast<IDispEvent*>(ManagerOfNvr(nvr)); };
    // The function is copied into the environment, so the caller's own object need not live on.
    env.factoryPwd = factoryPwd;
    auto made = ForgetOnClose(env, owner, EMonitorTool::NvrUserMgr);
    auto* wnd = new CDlgUserInfoMgr(env);
    *made = wnd;
    wnd->m_byInsId = uint8_t(target.insId);
    return OpenTool(wnd, owner, target, "DlgUserInfoMgr");
}
