/*
 * Turns a right click on an NVR row or a device row into a popup menu. Each handler climbs from
 * the clicked control to its row, reads the NVR and device from the row's tree node, and gives up
 * with false if the row belongs to no tree of the window or the device is not in a usable state.
 * Side-effect-free functions then choose the menu resource and the element names to hide from
 * model, version and device kind. OpenMenu shows the result and leaves the owner window and a
 * packed key in two globals, so they describe the menu opened last.
 */
#include "client/monitor/tree_menus.h"

#include <algorithm>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_base.h"
#include "compat/camplugin/camplugin.h"
#include "compat/uitk/menu.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/data/nclib_data_if.h"

namespace {

bool In(int v, std::initializer_list<std::pair<int, int>> ranges) {
    // Both bounds are inclusive: {111, 111} matches just the code 111.
    for (auto [lo, hi] : ranges)
        if (v >= lo && v <= hi) return true;
    return false;
}

const char* const kVirtualHidden[] = {"monitor_list_enc_status",        "monitor_list_enc_pic_snap",
                                      "monitor_list_enc_pic_query",     "monitor_list_enc_reboot",
                                      "monitor_list_enc_upgrade",       "monitor_list_enc_website",
                                      "monitor_list_enc_param_setting", "monitor_list_enc_ipcproxy"};

void HideVirtual(TTreeMenu* m) {
    for (const char* e : kVirtualHidden) m->hidden.push_back(e);
}

// The notification comes from a control two levels below the row, so the row is its grandparent.
// Null when the sender or its parent is missing; callers must check.
CControlUI* RowOfSender(const TNotifyUI& msg) {
    CControlUI* s = msg.pSender;
    return s && s->GetParent() ? s->GetParent()->GetParent() : nullptr;
}

// Opens a menu of the client's resources at the notification's point, owned by the window.
CMenuWnd* OpenMenu(CMonitorWndBase* wnd, const TNotifyUI& msg, const TTreeMenu& menu, LPARAM key) {
    // The notification gives the point in client coordinates, while the popup is placed in screen
    // coordinates; ClientToScreen converts it in place.
    POINT pt = msg.ptMouse;
    ClientToScreen(wnd->GetHWND(), &pt);
    auto* m = new CMenuWnd(wnd->GetHWND());
    // The hidden names and the owner globals are in place before Init, so whatever Init runs
    // already finds them.
    for (const std::string& h : menu.hidden) m->AddStringItem(h.c_str());
    g_hMenuOwner = wnd->GetHWND();
    g_lMenuOwnerParam = key;
    m->Init("xml", nullptr, MAKEINTRESOURCEA(menu.resource), pt.x, pt.y);
    return m;
}

}  // namespace

// The groups are not a partition. Every group 4 range lies inside group 1, so model 140 is in
// both, while groups 2, 3 and 5 overlap no other. Some codes, such as 115 to 117 and 181 to 184,
// are in none.
bool IsModelGroup1(int m) { return In(m, {{95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 205}}); }
bool IsModelGroup2(int m) { return In(m, {{103, 110}, {112, 114}, {118, 124}, {169, 174}}); }
bool IsModelGroup3(int m) { return In(m, {{29, 32}, {84, 85}}); }
bool IsModelGroup4(int m) { return In(m, {{135, 168}, {175, 180}, {185, 205}}); }
bool IsModelGroup5(int m) { return In(m, {{131, 134}}); }

// Entries are visible unless listed here, so each test below states when an entry stays and adds
// its name otherwise.
TTreeMenu NvrMenuFor(int model, uint16_t version, bool planFunction, int callState) {
    TTreeMenu m;
    m.resource = callState == 2 ? 519 : 158;
    const bool g4 = IsModelGroup4(model), g5 = IsModelGroup5(model);
    // Group 5 keeps this entry at any version, group 4 from 12831 on: model 140 at 12830 hides it,
    // model 132 at 12830 does not.
    if (!(g5 || (g4 && version > 12830))) m.hidden.push_back("moitor_list_nvr_virtualchnnsetting");
    if (!(g5 && planFunction)) m.hidden.push_back("moitor_list_nvr_plantranining");
    // Needs both group 4 and version 12836 or later, so a group 5 model never shows it.
    if (version < 12836 || !g4) m.hidden.push_back("moitor_list_nvr_pipsetting");
    return m;
}

// Sort type 1 has no case of its own: it shares the ID label with every unknown value, so the
// result is never null.
const char* SortIconLabel(int sortType) {
    switch (sortType) {
        case 0: return "monitor_list_nvr_sortencbyName_IconLabel";
        case 2: return "monitor_list_nvr_sortencbyDevID_IconLabel";
        case 3: return "monitor_list_nvr_sortencbyCustom_IconLabel";
        default: return "monitor_list_nvr_sortencbyID_IconLabel";
    }
}

// The two trees follow different rules. In the group tree the model alone picks the resource, and
// for groups 1 and 2 nothing is hidden here, even for a virtual camera. In the device tree a
// virtual camera gets 182 whatever the model.
TTreeMenu EncMenuFor(bool groupTree, int model, uint16_t version, bool virtualCam, bool hosted) {
    TTreeMenu m;
    const bool ab = IsModelGroup1(model) || IsModelGroup2(model);
    if (groupTree) {
        m.resource = ab ? 649 : 648;
        if (!ab && virtualCam) HideVirtual(&m);
        if (!ab && !virtualCam && hosted) m.hidden.push_back("monitor_list_enc_ipcproxy");
        return m;
    }
    m.resource = ab && !virtualCam ? 516 : 182;
    if (virtualCam) {
        // The virtual list already contains the ipcproxy entry, so `hosted` matters just in the
        // other branch.
        HideVirtual(&m);
    } else {
        if (hosted) m.hidden.push_back("monitor_list_enc_ipcproxy");
        // Only groups 1 and 2 have a version limit for the two picture entries; other models keep
        // them at any version.
        if (ab && version < 12831) {
            m.hidden.push_back("monitor_list_enc_pic_snap");
            m.hidden.push_back("monitor_list_enc_pic_query");
        }
    }
    return m;
}

// The resource's text may stand anywhere in the picture text, so further attributes around it do
// not matter. One match is enough.
bool EncMenuAllowed(const std::string& pictureText) {
    for (int res : {387, 388, 389, 390, 454, 452, 453, 620, 619, 614, 616, 617, 615})
        if (pictureText.find(ResImageText(res)) != std::string::npos) return true;
    return false;
}

LPARAM NvrMenuKey(uint16_t insId) { return LPARAM(insId); }
// Instance 2, device 5, channel 1 give 0x020501. The top byte stays 0, which tells this key from a
// group-tree key.
LPARAM EncMenuKey(uint8_t insId, uint8_t devId, uint8_t chn) {
    return LPARAM(uint32_t(insId) << 16 | uint32_t(devId) << 8 | chn);
}

bool OnNvrItemContextMenu(CMonitorWndBase* wnd, const TNotifyUI& msg) {
    CMonitorListUI* tree = wnd ? wnd->GetDevTree() : nullptr;
    CControlUI* row = RowOfSender(msg);
    // This window's tree must own the row; a row of another list has no index here and is refused
    // before its node is read.
    if (!tree || !row || tree->GetItemIndex(row) < 0) return false;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    if (!node || node->type != DEVTREE_NODE_NVR || !node->key) return false;
    // An NVR node's key is the address of its data object, unlike a device node's key, which is
    // packed numbers.
    auto* nvr = reinterpret_cast<CNcNvrData*>(node->key);
    INCLibData* cache = NcGetLibData(nvr->m_byInsId);
    if (!cache || cache->GetConnState() != 4) return false;
    CNCLibData* lib = nvr->GetLibData();
    // Without a library object the plan function counts as absent, and its entry is hidden.
    const bool plan = lib && lib->HasPlanFunction();
    const TTreeMenu menu = NvrMenuFor(cache->GetNvrType(), cache->GetNvrVersion(), plan, nvr->m_byCallState);
    CMenuWnd* m = OpenMenu(wnd, msg, menu, NvrMenuKey(nvr->m_byInsId));
    CNcGlobal* global = wnd->m_pServices ? wnd->m_pServices->global : nullptr;
    const int sort = global ? global->GetDevSortType() : 0;
    // The new menu is touched only if it is still the last open one and has its manager. The
    // pointers are compared first, so `m` is not dereferenced when the menu is already gone. A
    // missing icon leaves the menu open without the mark.
    if (CMenuWnd* open = CMenuWnd::OpenMenus().empty() ? nullptr : CMenuWnd::OpenMenus().back();
        open == m && m->GetManager())
        if (CControlUI* icon = m->GetManager()->FindControl(SortIconLabel(sort)))
            icon->SetBkImage("res='511' restype='png' ");
    return true;
}

namespace {

// The menu key of a channel of the channel-group tree: state byte 8, the NVR's instance, the
// device id and channel 0.
constexpr uint8_t kGroupMenuKeyState = 8;

// `insId` is the NVR's instance for either tree, so callers need not know which key form the row
// had.
struct TEncMenuTarget {
    bool groupTree = false;
    uint8_t insId = 0, devId = 0, chn = 0;
    LPARAM key = 0;
    CMonitorListEncItemUI* item = nullptr;
};

// The device row of the window's device tree, or else the channel row of its channel-group tree
// (whose key holds the NVR's local id in place of its instance).
bool FindEncMenuTarget(CMonitorWndBase* wnd, CNcLocalDataCenter* center, CControlUI* row, TEncMenuTarget* t) {
    CMonitorListUI* tree = wnd->GetDevTree();
    TDevTreeNode* node = row ? CMonitorListUI::NodeOfRow(row) : nullptr;
    if (!node || node->type != DEVTREE_NODE_ENC) return false;
    // Device id and channel sit in bits 8..15 and 0..7 in both trees; only the meaning of bits
    // 16..23 differs.
    const auto key = uint32_t(node->key);
    if (tree && tree->GetItemIndex(row) >= 0 && center->GetNvrData(uint8_t(key >> 16))) {
        t->insId = uint8_t(key >> 16);
        t->devId = uint8_t(key >> 8);
        t->chn = uint8_t(key);
        t->key = EncMenuKey(t->insId, t->devId, t->chn);
    } else {
        CMonitorListUI* groups = wnd->GetGroupTree();
        if (!groups || groups->GetItemIndex(row) < 0) return false;
        // Translates the local id into the NVR object, whose instance the library lookup and the
        // menu key need.
        CNcNvrData* nvr = center->FindNvrDataById(uint8_t(key >> 16));
        if (!nvr) return false;
        t->groupTree = true;
        t->insId = nvr->m_byInsId;
        t->devId = uint8_t(key >> 8);
        t->chn = 0;
        // Instance 2 and device 5 give 0x08020500. The state byte in bits 24..31 lets the receiver
        // of a command recognise a channel-group row.
        t->key = LPARAM(uint32_t(kGroupMenuKeyState) << 24 | uint32_t(EncMenuKey(t->insId, t->devId, 0)));
    }
    // A node without a list item yields false although the other fields are filled; use the target
    // only after true.
    t->item = CMonitorListUI::EncItemOfNode(node);
    return t->item != nullptr;
}

}  // namespace

bool OnEncItemContextMenu(CMonitorWndBase* wnd, const TNotifyUI& msg) {
    CNcLocalDataCenter* center = wnd && wnd->m_pServices ? wnd->m_pServices->center : nullptr;
    TEncMenuTarget target;
    // A non-null center also proves that the window and its services exist, which the code below
    // relies on.
    if (!center || !FindEncMenuTarget(wnd, center, RowOfSender(msg), &target)) return false;
    if (!EncMenuAllowed(target.item->GetPictureText())) return false;
    INCLibData* cache = NcGetLibData(target.insId);
    if (!cache) return false;
    TDevInfo base{};
    // If the base record cannot be read, the device is treated as an ordinary camera. The size
    // limit keeps the comparison inside the name field even when it has no terminator.
    const bool virtualCam = cache->GetDvsBaseInfo(target.devId, &base) == 1 &&
                            std::strncmp(base.achTypeName, "VXVIRTUAL-IPC", sizeof base.achTypeName) == 0;
    const bool hosted = wnd->m_pServices->webMode;
    TTreeMenu menu = EncMenuFor(target.groupTree, cache->GetNvrType(), cache->GetNvrVersion(), virtualCam, hosted);
    // Without a camera plug-in the entry would do nothing.
    if (!CamPluginAvailable()) menu.hidden.push_back("monitor_list_enc_ipcproxy");
    OpenMenu(wnd, msg, menu, target.key);
    return true;
}
