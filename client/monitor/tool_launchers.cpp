#include "client/monitor/tool_launchers.h"

#include <array>
#include <cstring>

#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_global.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/connect_property_param.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/enc_record_mode.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

using C = EToolCheck;
using K = EMonitorTool;
using P = EToolLaunch;
using S = EToolStyle;
using St = EToolStep;

constexpr int kTextTableFull = 203;
constexpr int kCaptionClient = 168;
constexpr CTextNo kTextNoSystemRight = TextNo(252);
constexpr uint8_t kNoDevice = 255;
constexpr char kVirtualCamType[] = "VXVIRTUAL-IPC";
constexpr CTextNo kTextNoDeviceRight = TextNo(249);
constexpr CTextNo kTextNoThisDeviceRight = TextNo(10087);
constexpr int kCaptionWarning = 10732;
constexpr uint8_t kStateReady = 4;
constexpr uint32_t kMustBeOnline = 1;
constexpr uint8_t kAllNvrsIns = 255;

// The system management dialog, from the NVR's menu and from the button of its row.
TToolCommand SysMgrRow(const char* command) {
    return {command,       K::NvrSysMgr, P::Keep, {{C::Right, 16}, {C::Ready}}, S::Overlapped, St::None,
            S::Overlapped, 400,          400};
}

const std::vector<TToolCommand> kCommands = {
    // NVR menu entries.
    {"monitor_list_nvr_alarm_mgr", K::AlarmMgr, P::CreateOnce, {{C::RightOnCreate, 4}, {}}, S::Bordered},
    {"monitor_list_nvr_user_mgr", K::NvrUserMgr, P::Fresh, {{C::Ready}, {}}},
    {"monitor_list_nvr_log_mgr", K::LogMgr, P::CreateOnce, {{C::RightOnCreate, 64}, {}}},
    {"monitor_list_nvr_disk_mgr", K::DiskMgr, P::CreateOnce, {{C::Right, 16}, {}}, S::Bordered},
    {"monitor_list_nvr_import_export", K::DbImportExport, P::Recreate, {{C::Admin}, {}}},
    {"monitor_list_nvr_net_test", K::NetworkTest, P::CreateOnce, {{}, {}}},
    {"monitor_list_nvr_layout_style", K::MpuStyle, P::CreateOnce, {{C::Admin}, {}}, S::Bordered},
    {"monitor_list_nvr_sys_upgrade",
     K::NvrUpgrade,
     P::Keep,
     {{C::Right, 16}, {}},
     S::Dialog,
     St::DisableMain,
     S::Overlapped},
    {"monitor_list_nvr_reboot_shutdown", K::RebootShutdown, P::CreateOnce, {{C::AdminOnCreate}, {}}},
    {"monitor_list_nvr_sys_recover", K::SysAdmin, P::CreateOnce, {{C::AdminOnCreate}, {}}},
    {"monitor_list_nvr_sys_status", K::SysStatus, P::CreateOnce, {{}, {}}},
    {"monitor_list_nvr_device_mgr",
     K::AddDevice,
     P::Fresh,
     {{C::Ready}, {C::Right, 2}},
     S::Dialog,
     St::PlaybackBarTimer},
    SysMgrRow("monitor_list_nvr_sys_mgr"),
    {"moitor_list_nvr_plantranining", K::PlanWnd, P::Recreate, {{}, {}}},
    {"moitor_list_nvr_virtualchnnsetting",
     K::VirtualChannel,
     P::Recreate,
     {{C::LoginRight, 16, kTextNoSystemRight, {}}, {}},
     S::Captioned,
     St::None,
     S::Captioned,
     600,
     700},
    {"moitor_list_nvr_pipsetting",
     K::PipSetting,
     P::Recreate,
     {{C::LoginRight, 16, kTextNoSystemRight, {}}, {}},
     S::Captioned,
     St::None,
     S::Captioned},
    {"monitor_list_nvr_sortencbyCustom",
     K::CustomSort,
     P::CreateOnce,
     {{C::RightOrBox, 2, kTextNoDeviceRight, TextNo(kCaptionClient)}, {}}},
    // Buttons of an NVR row and of an area row.
    {"nvr_item_connect_property", K::ConnectProperty, P::CreateOnce, {{}, {}}, S::Dialog, St::EditConnect},
    {"nvr_item_add_and_del_dev", K::AddDevice, P::Fresh, {{C::Ready}, {C::Right, 2}}},
    SysMgrRow("nvr_item_sys_mgr"),
    {"area_add_nvr", K::AreaAddNvr, P::CreateOnce, {{C::AreaRow}, {C::TableFull}}, S::Dialog, St::AddNvrToArea},
    {"area_rename", K::AreaRename, P::CreateOnce, {{C::AreaRow}, {}}},
    // The client's own buttons.
    {"monitor_list_user_mgr", K::LocalUserMgr, P::CreateOnce, {{}, {}}},
    {"monitor_list_add_area", K::AddArea, P::CreateOnce, {{}, {}}},
    {"About", K::About, P::CreateOnce, {{}, {}}},
    {"monitor_list_add_nvr", K::AddNvr, P::CreateOnce, {{C::TableFull}, {}}, S::Dialog, St::AddNvr},
    // Encoder menu entries.
    {"monitor_list_enc_status", K::ChnStatus, P::CreateOnce, {{}, {}}, S::Bordered, St::EvenChannel},
    {"monitor_list_enc_record_setting", K::RecStatus, P::CreateOnce, {{C::Right, 1}, {}}, S::Bordered},
    {"monitor_list_enc_pic_snap", K::PicSnapShot, P::CreateOnce, {{C::DevOnline}, {C::Right, 1}}, S::Bordered},
    {"monitor_list_enc_pic_query", K::PicSnapShotQuery, P::CreateOnce, {{C::DevOnline}, {C::Right, 1}}, S::Bordered},
    {"monitor_list_enc_reboot",
     K::DeviceReboot,
     P::CreateOnce,
     {{C::LoginRight, 2, kTextNoThisDeviceRight, TextNo(kCaptionWarning)}, {}},
     S::Bordered},
    {"monitor_list_enc_upgrade", K::DvsUpgrade, P::Keep, {{}, {}}, S::Dialog, St::None, S::Overlapped},
    {"monitor_list_enc_param_setting", K::DvsCfg, P::Fresh, {{C::Right, 2}, {}}},
    {"monitor_list_enc_rename", K::ChnRename, P::Recreate, {{C::InsRange}, {}}, S::Captioned, St::None, S::Captioned},
    // The state icons of a device row.
    {kToolDvsCfgFromItem, K::DvsCfg, P::Fresh, {{C::DevRow}, {C::Right, 2}, {C::DevEntry}}},
    {kToolOnvifDevInfo, K::OnvifDevInfo, P::Fresh, {{C::DevRow}, {C::Right, 2}}},
    {kToolDvsCfgForChannel, K::DvsCfg, P::Fresh, {{C::PaneChn}, {C::Right, 2}, {C::NotVirtual}}},
    {kToolLoginProperty, K::ConnectProperty, P::CreateOnce, {{}, {}}, S::Dialog, St::LoginConnect},
};

struct TStyleBits {
    DWORD style;
    DWORD exStyle;
};
constexpr TStyleBits kStyles[] = {
    {WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0},
    {WS_POPUP | WS_VISIBLE | WS_BORDER, 0},
    {WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE},
    {WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, 0},
};

CMonitorWndBase* MainWnd(CMonitorWndBase* wnd) {
    if (wnd->m_pRegistry && !wnd->m_pRegistry->monitorWnds.empty()) return wnd->m_pRegistry->monitorWnds.front();
    return wnd;
}

// A refusal box of a check; the boxes without a caption are bound to the target's NVR, the
// others are over all NVRs.
void RefusalBox(CMonitorWndBase* wnd, const TToolCheck& check, uint8_t insId) {
    TDevTreeEnv env = wnd->TreeEnv();
    const std::string text = LangStrOf(check.text);
    if (env.box) {
        env.box(check.text.Number(), check.caption.Number(), text, MB_OK | MB_ICONWARNING);
        return;
    }
    if (env.global)
        env.global->NvrMessageBox(env.owner, insId, text, LangStrOf(check.caption), MB_OK | MB_ICONWARNING, false, -1,
                                  false);
}

bool LoginHolds(const TToolTarget& target, uint16_t bit) {
    CNCLibData* data = target.nvr ? target.nvr->GetLibData() : nullptr;
    return data && (data->GetLoginUserInfo().wNvrPri & bit) != 0;
}

bool DeviceOnline(const TToolTarget& target) {
    CNCLibData* data = target.nvr ? target.nvr->GetLibData() : nullptr;
    int notFound = 0;
    return data && data->IsDvsExist(target.devId, kMustBeOnline, &notFound) == 1;
}

// An area row of the window's device tree; its name goes to the target.
bool IsAreaRow(TToolTarget& target) {
    if (!target.tree || target.tree->GetName() != "MonitorDeviceTree" || !target.row) return false;
    if (std::strcmp(target.row->GetClass(), "ListContainerElementUI") != 0) return false;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(target.row);
    if (!node || node->type != DEVTREE_NODE_AREA) return false;
    target.area = node->name;
    return true;
}

// A device row of the window's device tree; its key gives the target's NVR, device and
// channel.
bool IsDevRow(CMonitorWndBase* wnd, TToolTarget& target) {
    if (!target.tree || target.tree->GetName() != "MonitorDeviceTree" || !target.row) return false;
    if (std::strcmp(target.row->GetClass(), "ListContainerElementUI") != 0) return false;
    if (target.tree->GetItemIndex(target.row) < 0) return false;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(target.row);
    if (!node || node->type != DEVTREE_NODE_ENC) return false;
    const auto key = uint32_t(node->key);
    CNcLocalDataCenter* center = wnd->m_pServices ? wnd->m_pServices->center : nullptr;
    target.insId = uint16_t(key >> 16 & 0xFF);
    target.devId = uint8_t(key >> 8);
    target.chn = uint8_t(key);
    target.nvr = center && target.insId >= 1 && target.insId <= 128 ? center->GetNvrData(target.insId) : nullptr;
    return target.nvr != nullptr;
}

bool IsPaneChn(CMonitorWndBase* wnd, TToolTarget& target) {
    if (target.devId == kNoDevice || target.chn == kNoDevice) return false;
    CNcLocalDataCenter* center = wnd->m_pServices ? wnd->m_pServices->center : nullptr;
    target.nvr = center && target.insId >= 1 && target.insId <= 128 ? center->GetNvrData(target.insId) : nullptr;
    return target.nvr != nullptr;
}

bool IsVirtualCamera(const TToolTarget& target) {
    CNCLibData* data = target.nvr ? target.nvr->GetLibData() : nullptr;
    TDevInfo base{};
    return data && data->GetDvsBaseInfo(target.devId, &base) == 1 &&
           std::strncmp(base.achTypeName, kVirtualCamType, sizeof base.achTypeName) == 0;
}

bool DeviceEntryRead(const TToolTarget& target) {
    CNCLibData* data = target.nvr ? target.nvr->GetLibData() : nullptr;
    TDevInfo dev;
    return data && data->GetDvsInfo(target.devId, &dev) == 1;
}

std::array<TToolWindowFactory, kMonitorToolCount>& Factories() {
    static std::array<TToolWindowFactory, kMonitorToolCount> factories;
    return factories;
}

// One check; false when it refuses (its text already shown).
bool Passes(CMonitorWndBase* wnd, const TToolCheck& check, TToolTarget& target, bool open) {
    CNcLocalDataCenter* center = wnd->m_pServices ? wnd->m_pServices->center : nullptr;
    switch (check.kind) {
        case C::None: return true;
        case C::Ready: return NvrConnState(target.nvr) == kStateReady;
        case C::RightOnCreate:
            if (open) return true;
            [[fallthrough]];
        case C::Right: return center && center->CheckNvrPri(true, target.insId, check.right);
        case C::RightQuiet: return center && center->CheckNvrPri(false, target.insId, check.right);
        case C::AdminOnCreate:
            if (open) return true;
            [[fallthrough]];
        case C::Admin: return center && center->CheckNvrAdmin(target.insId, true);
        case C::TableFull:
            if (!center) return false;
            if (!center->IsNvrTableFull()) return true;
            MonitorBox(wnd->TreeEnv(), TextNo(kTextTableFull), TextNo(kCaptionClient), MB_OK);
            return false;
        case C::AreaRow: return IsAreaRow(target);
        case C::DevOnline: return DeviceOnline(target);
        case C::LoginRight:
            if (LoginHolds(target, check.right)) return true;
            RefusalBox(wnd, check, check.caption ? kAllNvrsIns : uint8_t(target.insId));
            return false;
        case C::RightOrBox:
            if (center && center->CheckNvrPri(false, target.insId, check.right)) return true;
            RefusalBox(wnd, check, kAllNvrsIns);
            return false;
        case C::InsRange: return target.insId >= 1 && target.insId <= 254;
        case C::DevRow: return IsDevRow(wnd, target);
        case C::DevEntry: return DeviceEntryRead(target);
        case C::PaneChn: return IsPaneChn(wnd, target);
        case C::NotVirtual: return !IsVirtualCamera(target);
    }
    return false;
}

}  // namespace

const std::vector<TToolCommand>& ToolCommands() { return kCommands; }

const TToolCommand* FindToolCommand(const std::string& command) {
    for (const TToolCommand& c : kCommands)
        if (command == c.command) return &c;
    return nullptr;
}

void SetMonitorToolFactory(EMonitorTool kind, TToolWindowFactory factory) {
    Factories()[static_cast<size_t>(kind)] = std::move(factory);
}

TToolWndParams ToolWndParams(EToolStyle style, EToolLaunch pattern, int cx, int cy) {
    TToolWndParams params;
    params.style = kStyles[static_cast<size_t>(style)].style;
    params.exStyle = kStyles[static_cast<size_t>(style)].exStyle;
    params.cx = cx;
    params.cy = cy;
    if (pattern == EToolLaunch::Fresh) params.x = params.y = params.cx = params.cy = CW_USEDEFAULT;
    return params;
}

bool CreateToolWindow(CWindowWnd* tool, CMonitorWndBase* owner, const TToolTarget& target, const char* name) {
    if (!tool || !owner) return false;
    const TToolWndParams& w = target.wnd;
    return tool->Create(owner->GetHWND(), name, w.style, w.exStyle, w.x, w.y, w.cx, w.cy) != nullptr;
}

void RestartPlaybackBarTimer(CMonitorWndBase* main) {
    if (!main) return;
    CControlUI* bar = main->m_PaintManager.FindControl("playbackfunc_seperator");
    if (!bar) return;
    main->m_PaintManager.KillTimer(bar, TIMER_ID_PLAYBACK_BAR);
    main->m_PaintManager.SetTimer(bar, TIMER_ID_PLAYBACK_BAR, PLAYBACK_BAR_TIMER_MS);
    CMonitorListNvrItemUI::s_bIgnoreClicks = true;
}

void OnPlaybackBarTimer(CMonitorWndBase* main, CControlUI* sender) {
    if (!main || !sender) return;
    main->m_PaintManager.KillTimer(sender, TIMER_ID_PLAYBACK_BAR);
    CMonitorListNvrItemUI::s_bIgnoreClicks = false;
}

bool RunToolCommand(CMonitorWndBase* wnd, const std::string& command, const TToolTarget& asked) {
    const TToolCommand* row = FindToolCommand(command);
    if (!row) return false;
    const TToolWindowFactory& factory = Factories()[static_cast<size_t>(row->kind)];
    if (!factory) return true;  // a window this program does not have
    if (row->step == St::PlaybackBarTimer) RestartPlaybackBarTimer(MainWnd(wnd));
    CWindowWnd* existing = MonitorToolSlot(wnd, row->kind);
    const bool open = existing != nullptr;
    TToolTarget target = asked;
    for (const TToolCheck& check : row->checks)
        if (!Passes(wnd, check, target, open)) return true;
    // A window of pattern Keep whose native window is gone is made again in its second style.
    const bool remade = row->pattern == P::Keep && existing && !::IsWindow(existing->GetHWND());
    target.wnd = ToolWndParams(remade ? row->recreated : row->style, row->pattern, row->cx, row->cy);
    switch (row->step) {
        case St::EvenChannel: target.chn &= 0xFE; break;
        case St::EditConnect:
        case St::LoginConnect:
            if (!target.nvr) return true;
            SetConnectPropertyParam(static_cast<const TNvrInfo&>(*target.nvr), target.insId);
            target.mode = row->step == St::LoginConnect ? 4 : 1;
            break;
        case St::AddNvr: target.mode = 2; break;
        case St::AddNvrToArea: target.mode = 3; break;
        default: break;
    }
    MonitorWndsShowTool(wnd->m_pRegistry, wnd, row->kind, row->pattern,
                        [&factory, &target](CMonitorWndBase* owner) { return factory(owner, target); });
    CWindowWnd* shown = MonitorToolSlot(wnd, row->kind);
    if (shown) NoteToolNvr(wnd, row->kind, target.nvr ? target.insId : 0);
    if (row->step == St::DisableMain && shown && ::IsWindow(shown->GetHWND()))
        ::EnableWindow(MainWnd(wnd)->GetHWND(), FALSE);
    return true;
}

bool OnEncItemIconClick(CMonitorWndBase* wnd, const TNotifyUI& msg) {
    if (!wnd || !msg.pSender) return false;
    if (msg.wParam == 1) return SetActiveChnRecordMode(wnd, msg);
    const char* tool = msg.wParam == 2 ? kToolDvsCfgFromItem : msg.wParam == 3 ? kToolOnvifDevInfo : nullptr;
    if (!tool) return false;
    TToolTarget target;
    target.tree = wnd->GetDevTree();
    target.row = msg.pSender->GetParent() ? msg.pSender->GetParent()->GetParent() : nullptr;
    return RunToolCommand(wnd, tool, target);
}

bool MonitorWndShowDvsCfgForChannel(CMonitorWndBase* wnd, CMonitorBodyPaneUI* pane) {
    const TPaneBrowseInfo* info = pane ? pane->BrowseInfo() : nullptr;
    if (!wnd || !info) return false;
    return RunToolCommand(wnd, kToolDvsCfgForChannel,
                          TToolTarget(nullptr, info->wNvrInsId, info->byDevId, info->byChnId));
}
