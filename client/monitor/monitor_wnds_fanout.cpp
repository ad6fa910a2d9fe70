/*
 * Spreads a change to an area, an NVR or its device rows over the device trees of the registered
 * monitor windows, and checks and stores an edited NVR record. The tree changes take a fresh list
 * from MonitorWndsTrees at each call, so a window without a tree drops out. Sorting walks the
 * windows instead, because it also has panes to refresh. Nothing is kept here between calls: the
 * registry and the data centre come from the caller. An edited record is compared, checked, copied
 * over and stored in that order, and the password hook runs last.
 */
#include "client/monitor/monitor_wnds_fanout.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/nclib_msg_handle.h"
#include "client/monitor/enc_list_build.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/nvr_tree_items.h"
#include "nvrlink/core/data/nclib_data_if.h"

namespace {

constexpr char kDefaultArea[] = "default";

// Instance numbers 0 and 255 stand for no NVR, so 1..254 pass.
bool ValidIns(uint16_t insId) { return insId != 0 && insId != 255; }

// The list of trees is complete before fn first runs, so the loop does not depend on
// reg->monitorWnds while fn works. A null registry gives an empty list and fn is not called.
template <typename F>
void ForEachTree(const TMonitorWndRegistry* reg, F&& fn) {
    for (CMonitorListUI* tree : MonitorWndsTrees(reg)) fn(tree);
}

// An NVR that synchronised lists its devices once: rows an earlier build left go first.
void BuildNvrEncoderList(CMonitorListUI* tree, CNcLocalDataCenter* center, uint16_t insId, EEncOrder order) {
    CControlUI* row = nullptr;
    // The search fills `row` for the removal below. A tree that does not show the NVR is left as
    // it is.
    if (!tree || !ValidIns(insId) || !FindNvrTreeItem(tree, insId, nullptr, &row)) return;
    if (TDevTreeNode* node = CMonitorListUI::NodeOfRow(row); node && !node->children.empty())
        tree->RemoveChildItems(node);
    BuildEncoderList(tree, center, insId, order);
}

// The picture of a channel's record mode (low two bits of byte 2 of its record parameters).
int RecordModePicture(uint8_t byte2) {
    switch (byte2 & 3) {
        case 0: return 381;
        case 1: return 383;
        case 2: return 384;
        default: return 0;
    }
}

// The box gets the refusal's number as well as the finished text with its arguments filled in. The
// result is a constant 0, which the callers here ignore.
int Refuse(const TDevTreeEnv& env, CTextNo refusal, CTextNo caption, std::initializer_list<std::string> args) {
    const std::string text = NcFormatLangText(refusal, args);
    MonitorBox(env, refusal.Number(), caption, MB_OK | MB_TASKMODAL, text);
    return 0;
}

// The name check and the address check of an edited record; false after a refusal.
bool AddressFree(const TDevTreeEnv& env, const CNcNvrData* nvr, const std::string& addr, int port, bool skipSelf) {
    std::string area, name;
    // The two lookups hand back their texts in opposite order, name before area in the first and
    // area before name in the second. Mixing them up would swap the two in the refusal. Only the
    // first is told which record is asking.
    const bool used = skipSelf ? env.center->FindNvrByAddrEx(nvr, addr.c_str(), port, &name, &area)
                               : env.center->FindNvrByAddr(addr.c_str(), port, &area, &name);
    if (!used) return true;
    const std::string portText = std::to_string(port);
    // The default area is not named to the user, so its text takes three arguments and the other
    // one four, with the area in front.
    if (area == kDefaultArea)
        Refuse(env, TextNo(38305), TextNo(168), {name, addr, portText});
    else
        Refuse(env, TextNo(205), TextNo(168), {area, name, addr, portText});
    return false;
}

// Checks the name first and the address second, and stops at the first refusal so that the user
// sees one box. It must run while `nvr` still holds the old values, since they decide what counts
// as changed.
bool EditAllowed(const TDevTreeEnv& env, const CNcNvrData* nvr, const TNvrInfo& e) {
    // An unchanged name is not looked up: the lookup is not told which NVR is asking and could
    // find this very record.
    if (std::strcmp(e.NvrName, nvr->NvrName) != 0) {
        std::string area;
        if (env.center->GetNvrAreaByName(e.NvrName, &area)) {
            if (area == kDefaultArea)
                Refuse(env, TextNo(38304), TextNo(37999), {e.NvrName});
            else
                Refuse(env, TextNo(38301), TextNo(37999), {area, e.NvrName});
            return false;
        }
    }
    // Login mode 1 uses the remote address and port, any other value the plain pair. Only the pair
    // of the edited mode is checked.
    const bool remote = e.DefaultLoginMode == 1;
    const std::string addr = remote ? e.NvrAddrRemote : e.NvrAddr;
    const int port = remote ? e.NvrPortRemote : e.NvrPort;
    // A switched mode brings the other pair into use even if nobody edited it, so comparing it
    // with the old record would wrongly report no change. It is therefore looked up in any case,
    // with the record itself passed along because it may already hold that address.
    if (e.DefaultLoginMode != nvr->DefaultLoginMode) return AddressFree(env, nvr, addr, port, true);
    const bool changed =
        remote ? (std::strcmp(e.NvrAddrRemote, nvr->NvrAddrRemote) != 0 || e.NvrPortRemote != nvr->NvrPortRemote)
               : (std::strcmp(e.NvrAddr, nvr->NvrAddr) != 0 || e.NvrPort != nvr->NvrPort);
    // An address that stays the same passes without a lookup, which could otherwise meet the
    // record's own entry.
    return !changed || AddressFree(env, nvr, addr, port, false);
}

// Field by field: the record has padding bytes whose contents mean nothing.
bool SameRecord(const TNvrInfo& a, const TNvrInfo& b) {
    auto text = [](const char* x, const char* y, size_t n) { return std::strncmp(x, y, n) == 0; };
    return a.NcUserId == b.NcUserId && a.NcNvrId == b.NcNvrId && text(a.AreaName, b.AreaName, sizeof a.AreaName) &&
           text(a.NvrName, b.NvrName, sizeof a.NvrName) && text(a.NvrUserName, b.NvrUserName, sizeof a.NvrUserName) &&
           a.IsSavNvrUserName == b.IsSavNvrUserName && text(a.NvrPwd, b.NvrPwd, sizeof a.NvrPwd) &&
           a.IsSavNvrPwd == b.IsSavNvrPwd && a.IsAutoConnect == b.IsAutoConnect &&
           a.DefaultLoginMode == b.DefaultLoginMode && a.AddrType == b.AddrType &&
           text(a.NvrAddr, b.NvrAddr, sizeof a.NvrAddr) && a.NvrPort == b.NvrPort &&
           a.AddrTypeRemote == b.AddrTypeRemote && text(a.NvrAddrRemote, b.NvrAddrRemote, sizeof a.NvrAddrRemote) &&
           a.NvrPortRemote == b.NvrPortRemote && a.IsUseSocks5 == b.IsUseSocks5 &&
           text(a.Socks5Addr, b.Socks5Addr, sizeof a.Socks5Addr) && a.Socks5Port == b.Socks5Port &&
           text(a.Socks5UserName, b.Socks5UserName, sizeof a.Socks5UserName) &&
           text(a.Socks5Pwd, b.Socks5Pwd, sizeof a.Socks5Pwd) &&
           text(a.P2PServerID, b.P2PServerID, sizeof a.P2PServerID);
}

}  // namespace

// The pointers are borrowed from the windows. Null entries and windows without a tree are skipped,
// so a position here need not match one in monitorWnds: three windows of which the second has no
// tree give two entries.
std::vector<CMonitorListUI*> MonitorWndsTrees(const TMonitorWndRegistry* reg) {
    std::vector<CMonitorListUI*> out;
    if (!reg) return out;
    for (CMonitorWndBase* w : reg->monitorWnds)
        if (CMonitorListUI* tree = w ? w->GetDevTree() : nullptr) out.push_back(tree);
    return out;
}

void MonitorWndsBuildEncoderListByName(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId) {
    ForEachTree(reg, [&](CMonitorListUI* t) { BuildNvrEncoderList(t, center, insId, EEncOrder::Name); });
}
// The "Id" of this order is the channel number; the order by device number is the next function's.
void MonitorWndsBuildEncoderListById(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId) {
    ForEachTree(reg, [&](CMonitorListUI* t) { BuildNvrEncoderList(t, center, insId, EEncOrder::ChnNo); });
}
void MonitorWndsBuildEncoderListByDevId(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId) {
    ForEachTree(reg, [&](CMonitorListUI* t) { BuildNvrEncoderList(t, center, insId, EEncOrder::DevId); });
}
void MonitorWndSortEnc(CMonitorWndBase* wnd, CNcLocalDataCenter* center, uint16_t insId, EEncOrder order,
                       bool refresh) {
    if (!wnd || insId < 1 || insId > 254) return;
    CMonitorListUI* tree = wnd->GetDevTree();
    // A missing tree only skips the sort; the panes below are still refreshed.
    if (tree) {
        // A window whose tree does not show the NVR leaves its panes too.
        if (!FindNvrTreeItem(tree, insId, nullptr, nullptr)) return;
        SortEncoderList(tree, center, insId, order);
    }
    // Without `refresh` the body stays null and no pane is touched. The sort above has already run
    // by then.
    if (CMonitorBodyUI* body = refresh ? wnd->GetMonitorBody() : nullptr) body->UpdateAllBrowser(insId);
}

namespace {

// Walks the windows and not MonitorWndsTrees, which would drop a window without a tree and so
// leave its panes out of the refresh. Null entries are caught by MonitorWndSortEnc.
void SortEncEverywhere(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId, EEncOrder order,
                       bool refresh) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds) MonitorWndSortEnc(w, center, insId, order, refresh);
}

}  // namespace

void MonitorWndsSortEncByName(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId,
                              bool refresh) {
    SortEncEverywhere(reg, center, insId, EEncOrder::Name, refresh);
}
void MonitorWndsSortEncById(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId, bool refresh) {
    SortEncEverywhere(reg, center, insId, EEncOrder::ChnNo, refresh);
}
void MonitorWndsSortEncByDevId(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId,
                               bool refresh) {
    SortEncEverywhere(reg, center, insId, EEncOrder::DevId, refresh);
}

void MonitorWndsOnNvrConnectLost(const TMonitorWndRegistry* reg, uint16_t insId) {
    // The first argument is a list of trees, so this calls the overload for such a list and not
    // this function again.
    MonitorWndsOnNvrConnectLost(MonitorWndsTrees(reg), insId);
}

void MonitorWndsResetNvrTree(const TMonitorWndRegistry* reg, uint16_t insId) {
    if (!ValidIns(insId)) return;
    ForEachTree(reg, [&](CMonitorListUI* t) { ResetNvrItem(t, insId); });
}

void MonitorWndsAddAreaItem(const TMonitorWndRegistry* reg, const std::string& area) {
    ForEachTree(reg, [&](CMonitorListUI* t) { AddAreaItem(t, area); });
}

void MonitorWndsRenameAreaItem(const TMonitorWndRegistry* reg, const TDevTreeEnv& env, const std::string& oldName,
                               const TAreaRecord& area) {
    // The NVR records move to the new area once; the other trees only take the new name.
    TDevTreeEnv rowsOnly = env;
    bool first = true;
    ForEachTree(reg, [&](CMonitorListUI* t) {
        if (!first) rowsOnly.center = nullptr;
        RenameAreaItem(t, first ? env : rowsOnly, oldName, area);
        first = false;
    });
}

void MonitorWndsRemoveAreaItem(const TMonitorWndRegistry* reg, const std::string& area) {
    ForEachTree(reg, [&](CMonitorListUI* t) { RemoveAreaItem(t, area); });
}

void MonitorWndsRenameNvrItem(const TMonitorWndRegistry* reg, const std::string& oldName, const std::string& newName) {
    ForEachTree(reg, [&](CMonitorListUI* t) { RenameNvrItem(t, oldName, newName); });
}

void MonitorWndsAddTopNvrItem(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId, bool hosted,
                              const TPwdCheckHook& pwdCheck) {
    ForEachTree(reg, [&](CMonitorListUI* t) { AddTopNvrItem(t, center, insId, hosted, pwdCheck); });
}

void MonitorWndsAddNvrItemToArea(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId,
                                 const std::string& area, bool hosted, const TPwdCheckHook& pwdCheck) {
    ForEachTree(reg, [&](CMonitorListUI* t) { AddNvrItemToArea(t, center, area, insId, hosted, pwdCheck); });
}

void MonitorWndsRemoveNvrItem(const TMonitorWndRegistry* reg, const std::string& name) {
    ForEachTree(reg, [&](CMonitorListUI* t) { RemoveNvrItemByName(t, name); });
}

// Looks for the channel's row below the NVR's row, reads the record parameters from the library
// cache and sets the matching picture. True only when a picture was set. The first matching row
// decides: a failure after it ends the search.
bool UpdateChnRecordIcon(CMonitorListUI* tree, uint16_t insId, uint32_t key) {
    CControlUI* row = nullptr;
    if (!FindNvrTreeItem(tree, insId, nullptr, &row)) return false;
    TDevTreeNode* nvrNode = CMonitorListUI::NodeOfRow(row);
    for (int i = 0; i < tree->GetChildCount(nvrNode); ++i) {
        TDevTreeNode* child = tree->GetChildItem(nvrNode, i);
        if (!child) continue;
        const auto childKey = uint32_t(child->key);
        // The top byte of a row's key is its state and must be online; the state byte of `key` is
        // ignored. The lower 24 bits must agree: 0x050203 is instance 5, device 2, channel 3.
        if ((childKey >> 24) != ENC_KEY_ONLINE || (childKey & 0xFFFFFF) != (key & 0xFFFFFF)) continue;
        INCLibData* cache = NcGetLibData(insId);
        uint8_t param[NCLIB_RECPARAM_ITEM] = {};
        // Bits 8..15 of the key are the device and bits 0..7 the channel; the casts cut off the
        // rest, so 0x050203 asks for device 2, channel 3. Any result but 1 leaves the old icon in
        // place.
        if (!cache || cache->GetRecParam(uint8_t(key >> 8), uint8_t(key), param) != 1) return false;
        const int picture = RecordModePicture(param[2]);
        if (!picture) return false;
        CMonitorListEncItemUI* item = CMonitorListUI::EncItemOfNode(child);
        if (!item) return false;
        item->SetRecordModeIcon(ResImageText(picture));
        return true;
    }
    return false;
}

void MonitorWndsUpdateChnRecordIcon(const TMonitorWndRegistry* reg, uint16_t insId, uint32_t key) {
    if (!ValidIns(insId)) return;
    ForEachTree(reg, [&](CMonitorListUI* t) { UpdateChnRecordIcon(t, insId, key); });
}

int ShowNvrEventMessage(const TDevTreeEnv& env, uint32_t wParam) {
    // Bits 16..23 carry the instance and the low word the event number: 0x00050012 is instance 5,
    // event 18. Instances 1..128 are accepted here.
    const uint16_t insId = (wParam >> 16) & 0xFF;
    if (!env.center || insId < 1 || insId > 128 || !env.center->GetNvrData(insId)) return 1;
    uint32_t ip = 0;
    if (INCLibData* cache = NcGetLibData(insId)) ip = cache->GetNvrIp();
    // The address is printed byte by byte in memory order. Without a cache it stays 0 and prints
    // as four zeros. The longest form has 15 characters and a terminator, which fits the 20 bytes.
    const auto* b = reinterpret_cast<const uint8_t*>(&ip);
    char addr[20];
    std::snprintf(addr, sizeof addr, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    const std::string event = env.global ? env.global->GetTxtResource(wParam & 0xFFFF) : "";
    const std::string text = std::string("NVR:") + addr + ", " + event;
    MonitorBox(env, 0, TextNo(168), MB_OK, text);
    return 0;
}

bool SaveConnectPropertyNvr(const TDevTreeEnv& env, CNcNvrData* nvr, const TNvrInfo& edited, bool webMode,
                            const TNvrHook& pwdCheck) {
    // Without a data centre the call succeeds at once, with the record untouched and the hook not
    // run.
    if (!env.center) return true;
    if (!nvr) return false;
    // A reference to the TNvrInfo part of the object, so the assignment below replaces these
    // fields only and leaves the rest of the NVR object alone.
    TNvrInfo& record = *nvr;
    // An unchanged record needs neither check nor store, but still reaches the hook at the end.
    if (!SameRecord(record, edited)) {
        if (!webMode && !EditAllowed(env, nvr, edited)) return false;
        // This has to come after EditAllowed, which compares `edited` with the old values in
        // `nvr`, and before the store, which is handed the object itself.
        record = edited;
        // With no user logged in the store is not tried, and the user sees the same message as
        // after a failed one.
        const bool loggedIn = env.center->m_tCurUser.NcUserName[0] != '\0';
        if (!loggedIn || env.center->NVRFuncSaveNvr(nvr) != NCDATA_OK) {
            MonitorBox(env, TextNo(38303), TextNo(37999), MB_OK | MB_TASKMODAL);
            return false;
        }
    }
    // Reached only when the record was unchanged or has been stored; an empty hook is skipped.
    if (pwdCheck) pwdCheck(nvr);
    return true;
}
