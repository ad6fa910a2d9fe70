/*
 * Lets the operator build camera groups: a list of groups on one side, the members of the selected
 * group on the other. Member edits (drop, delete, move, clear) change the rows and the working
 * copy m_vecMembers together, and reach the data centre only through OnSave; a new group is added
 * there at once. A member row holds nothing but a packed tag, from which its texts are looked up
 * at each request and its member is found again. The window and its name dialog delete themselves
 * in OnFinalMessage and tell each other first, as each may outlive the other.
 */
#include "client/liveview/wnd_nvr_group_setting.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "client/uikit/dialog_base.h"
#include "client/uikit/multi_item_list.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

namespace {

// Both the height of a member row and the distance the cursor travels per moved row, so the two
// stay equal.
constexpr int kRowHeight = 26;
constexpr int kMaxMembers = 64;
constexpr int kLoggedIn = 4;
// The column whose left edge places the icons; it has to agree with the case in GetItemText that
// returns kOperations.
constexpr int kOperationColumn = 4;
constexpr UINT kInfo = MB_OK | MB_TASKMODAL;
const char kGroupIcon[] = "summary_playlocal_push.png";
// The order of the icons here is the order of kIconSpans, of kIconTips and of the tests in
// OnMemberClick; a change to one needs the same change in the others.
const char kOperations[] =
    "<i group_enc_rename.png><x 6><i group_enc_del.png><x 6><i group_enc_up.png><x 6><i group_enc_down.png>";
// The icons' spans from the left edge of the operation column.
constexpr int kIconSpans[4][2] = {{20, 35}, {41, 57}, {63, 79}, {85, 101}};
constexpr int kTextGroupsSaved = 367;
constexpr int kTextGroupsNotSaved = 65001;
// Rename, delete, up, down. Texts 30409 and 30410 are the "Name" and "Address" headers of the
// NVR's device windows, so the two move icons carry texts of their own.
constexpr CTextNo kIconTips[4] = {TextNo(67), TextNo(60071), TextNo(65004), TextNo(65005)};

bool Is(const CDuiString& name, const char* what) { return strcasecmp(name, what) == 0; }

// Packs a member into one number, a byte for each part: NVR 1, device 3, channel 2 give 0x010302 =
// 66306. Higher bits are cut off, so ids above 255 would share tags with lower ones.
uint32_t TagOf(int32_t nvr, int32_t dev, int32_t chn) {
    return uint32_t(nvr & 0xFF) << 16 | uint32_t(dev & 0xFF) << 8 | uint32_t(chn & 0xFF);
}

bool SameMember(const TGroupEncDetail& m, int32_t group, uint32_t tag) {
    return m.GroupID == group && TagOf(m.NvrID, m.DevID, m.ChnID) == tag;
}

// The length is bounded because a name that fills the whole array has no terminating zero.
std::string GroupName(const TEncGroupInfo& g) {
    return std::string(g.GroupName, strnlen(g.GroupName, sizeof g.GroupName));
}

// The mouse cursor moves by whole member rows.
void MoveCursorRows(int rows) {
    POINT cur{};
    if (GetCursorPos(&cur)) SetCursorPos(cur.x, cur.y + rows * kRowHeight);
}

}  // namespace

// One string shared by the whole process. Commit stores the typed name here before it checks it,
// so a refused name stays here too.
std::string& DesktopGroupName() {
    static std::string name;
    return name;
}

// ---- member rows ----

void CDevListElementUI::SetPos(RECT rc, bool needInvalidate) {
    CListTextElementUI::SetPos(rc, needInvalidate);
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    // Without an operation column there is nothing to measure from, and the icon rectangles keep
    // their former values.
    if (!info || info->nColumns <= kOperationColumn) return;
    const int c = info->rcColumn[kOperationColumn].left;
    // Centres a 16 pixel icon in the row: with a height of 26 it starts 5 pixels below the top.
    const int top = m_rcItem.top + (m_rcItem.bottom - m_rcItem.top - 16) / 2;
    for (int i = 0; i < 4; i++) m_rcIcons[i] = RECT{c + kIconSpans[i][0], top, c + kIconSpans[i][1], top + 16};
}

// Returns the index shared with kIconTips, or -1 for the gaps between icons and the rest of the
// row. PtInRect leaves out the right edge, so an offset of 34 is still on the first icon and 35 is
// not.
int CDevListElementUI::IconAt(POINT pt) const {
    for (int i = 0; i < 4; i++)
        if (PtInRect(&m_rcIcons[i], pt)) return i;
    return -1;
}

CDuiString CDevListElementUI::GetToolTip() const {
    POINT pt{};
    if (m_pManager && GetCursorPos(&pt)) {
        // The icon rectangles are in the window's client coordinates, the cursor position in
        // screen coordinates.
        ScreenToClient(m_pManager->GetPaintWindow(), &pt);
        const int icon = IconAt(pt);
        if (icon >= 0) return LangStrOf(kIconTips[icon]);
    }
    return CListTextElementUI::GetToolTip();
}

void CDevListElementUI::DoEvent(TEventUI& event) {
    // Handled completely here, as passing it on could let the base class replace the hand over an
    // icon.
    if (event.Type == UIEVENT_SETCURSOR) {
        SetCursor(LoadCursor(nullptr, IconAt(event.ptMouse) >= 0 ? IDC_HAND : IDC_ARROW));
        return;
    }
    CListTextElementUI::DoEvent(event);
}

// ---- window ----

LRESULT CWndNvrGroupSetting::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    m_drop.Revoke();
    // Left unhandled so that the normal closing goes on. The drop target is revoked again in
    // OnFinalMessage, for a window destroyed without WM_CLOSE.
    bHandled = FALSE;
    return 0;
}

void CWndNvrGroupSetting::OnFinalMessage(HWND hWnd) {
    m_drop.Revoke();
    // The name dialog calls back through its owner pointer, which would dangle once this object is
    // deleted.
    if (m_pNewDlg) m_pNewDlg->ForgetOwner();
    if (m_pHost) m_pHost->OnGroupSettingClosed(this, m_bSaved);
    CDialogBase::OnFinalMessage(hWnd);
    // Has to stay last: no member may be touched after it.
    delete this;
}

CControlUI* CWndNvrGroupSetting::CreateControl(const char* pstrClass) {
    if (std::strcmp(pstrClass, "MultiItemTypeList") == 0) return new CMultiItemTypeListUI();
    if (std::strcmp(pstrClass, "MonitorECRSchememListItem") == 0) return new CMonitorGroupListItemUI();
    return CDialogBase::CreateControl(pstrClass);
}

// Without a host no box is shown and the answer is IDCANCEL.
int CWndNvrGroupSetting::Info(const char* text) {
    return m_pHost ? m_pHost->MessageBox(m_hWnd, text, kInfo) : IDCANCEL;
}

void CWndNvrGroupSetting::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        OnWindowInit();
        return;
    }
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (msg.sType == uinotify::kLlenItemclick) {
        // A row's parent is a container inside the list, so the list itself is looked for two
        // levels up.
        if (m_pMemberList && msg.pSender->GetParent() &&
            msg.pSender->GetParent()->GetParent() == static_cast<CControlUI*>(m_pMemberList))
            OnMemberClick(msg.pSender);
    } else if (msg.sType == uinotify::kGroupItemClick) {
        auto* label = dynamic_cast<CMonitorListItemUI*>(msg.pSender);
        if (!label || !m_pGroupList) return;
        CControlUI* row = msg.pSender->GetParent() ? msg.pSender->GetParent()->GetParent() : nullptr;
        if (label->GetCommand() == "Group_Save") {
            m_pGroupList->SetSchemeItemSaveIcon(row, false);
        } else if (label->GetCommand() == "Group_Del") {
            TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(m_pGroupList->GetItemAt(m_pGroupList->GetCurSel()));
            if (node && node->kind == MULTI_ITEM_GROUP) m_pGroupList->RemoveItem(node);
        }
    } else if (msg.sType == uinotify::kLnItemselect) {
        if (m_pGroupList && msg.pSender == m_pGroupList) ShowMembers(m_pGroupList->GetCurSel());
    } else if (msg.sType == uinotify::kBnClick) {
        if (Is(name, "closebtn")) {
            // With the list pointers cleared first, notifications that still arrive during closing
            // find null in ShowMembers, OnMemberClick and the group branches, and do nothing.
            m_pGroupList = nullptr;
            m_pClose = nullptr;
            m_pMemberList = nullptr;
            CloseWith(1);
        } else if (OnCaptionButton(name)) {
        } else if (Is(name, "New")) {
            ShowNewDialog();
        } else if (Is(name, "Clear")) {
            OnClear();
        } else if (Is(name, "Save")) {
            OnSave();
        } else if (Is(name, "Close")) {
            CloseWith(2);
        }
    }
}

void CWndNvrGroupSetting::AppendGroupRow(const TEncGroupInfo& g) {
    // The group's id goes in as the last value and comes back as node->value2, which is how
    // SelectedGroup and ShowMembers get from a row to its group.
    if (m_pGroupList) m_pGroupList->AddItem(MULTI_ITEM_GROUP, TMultiListItem{kGroupIcon, GroupName(g), 0, g.GroupID});
}

void CWndNvrGroupSetting::OnWindowInit() {
    m_drop.Register(m_hWnd, this);
    CControlUI* groups = m_PaintManager.FindControl("GroupList");
    // The class name is compared before the cast, so a skin with another control under this name
    // gives null, which the methods using the list test for.
    m_pGroupList = groups && std::strcmp(groups->GetClass(), "MultiItemTypeListUI") == 0
                       ? static_cast<CMultiItemTypeListUI*>(groups)
                       : nullptr;
    m_pClose = m_PaintManager.FindControl("Close");
    CControlUI* members = m_PaintManager.FindControl("GroupDeviceList");
    m_pMemberList = members ? static_cast<CListUI*>(members->GetInterface("List")) : nullptr;
    if (m_pMemberList) {
        m_pMemberList->SetTextCallback(this);
        m_pMemberList->GetListInfo()->bShowHtml = true;  // the operation icons are markup
    }
    if (!m_pGroupList || !m_pCenter) return;
    // Read before the first ShowMembers, which fills the member rows from this vector.
    m_vecMembers = m_pCenter->GetEncGroupMembers();
    std::vector<TEncGroupInfo*> list;
    m_pCenter->GetEncGroupList(&list);
    // Sorts the local pointers by byte value, so "Zoo" comes before "attic"; groups of equal name
    // keep the data centre's order.
    std::stable_sort(list.begin(), list.end(), [](const TEncGroupInfo* a, const TEncGroupInfo* b) {
        return std::strncmp(a->GroupName, b->GroupName, sizeof a->GroupName) < 0;
    });
    for (const TEncGroupInfo* g : list) AppendGroupRow(*g);
    if (m_pGroupList->GetCount() > 0) {
        m_pGroupList->SelectItem(0, false);
        ShowMembers(0);
    }
}

// Rebuilds the group rows but does not read the members again, so unsaved member edits survive.
void CWndNvrGroupSetting::ReloadGroups() {
    if (!m_pGroupList || !m_pCenter) return;
    m_pGroupList->RemoveAll();
    std::vector<TEncGroupInfo*> list;
    m_pCenter->GetEncGroupList(&list);
    for (const TEncGroupInfo* g : list) AppendGroupRow(*g);
    if (m_pGroupList->GetCount() > 0) {
        m_pGroupList->SelectItem(0, false);
        ShowMembers(0);
    }
}

// Goes from the selected row through its id to the data centre's record. The result can be null,
// with no group selected for instance, and the callers test for it.
TEncGroupInfo* CWndNvrGroupSetting::SelectedGroup() {
    if (!m_pGroupList || !m_pCenter) return nullptr;
    TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(m_pGroupList->GetItemAt(m_pGroupList->GetCurSel()));
    return node && node->kind == MULTI_ITEM_GROUP ? m_pCenter->GetEncGroup(node->value2) : nullptr;
}

void CWndNvrGroupSetting::AppendMemberRow(uint32_t tag) {
    auto* row = new CDevListElementUI();
    row->SetTag(tag);
    row->SetFixedHeight(kRowHeight);
    // The list takes the row over when Add succeeds; a refused row still belongs to this method.
    if (!m_pMemberList->Add(row)) delete row;
}

void CWndNvrGroupSetting::ShowMembers(int index) {
    if (!m_pGroupList || !m_pMemberList || !m_pCenter) return;
    TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(m_pGroupList->GetItemAt(index));
    if (!node || node->kind != MULTI_ITEM_GROUP) return;
    m_pMemberList->RemoveAll();
    // Rows follow the order of the vector, which is why SwapRows exchanges the members as well as
    // the rows.
    for (const TGroupEncDetail& m : m_vecMembers)
        if (m.GroupID == node->value2) AppendMemberRow(TagOf(m.NvrID, m.DevID, m.ChnID));
}

// The returned text lives in m_sCell and lasts until the next call overwrites it.
const char* CWndNvrGroupSetting::GetItemText(CControlUI* control, int item, int subItem) {
    m_sCell.clear();
    // Undoes TagOf: 66306 gives NVR 1, device 3, channel 2.
    const uint32_t tag = control ? uint32_t(control->GetTag()) : 0;
    const uint8_t localId = uint8_t(tag >> 16), dev = uint8_t(tag >> 8), chn = uint8_t(tag);
    std::string nvrName;
    int state = 0;
    uint16_t ins = 0;
    const bool known = m_pHost && m_pHost->NvrByLocalId(localId, &nvrName, &state, &ins);
    switch (subItem) {
        case 0: m_sCell = std::to_string(item + 1) + " "; break;
        case 1:
            if (known) m_sCell = nvrName;
            break;
        case 2: {
            std::string name;
            // The current channel name wins while the NVR is logged in; otherwise, or when that
            // name is empty, the name stored with a member is used.
            if (known && state == kLoggedIn && m_pHost->ChannelName(ins, dev, chn, &name) && !name.empty()) {
                m_sCell = name;
                break;
            }
            for (const TGroupEncDetail& m : m_vecMembers)
                if (uint8_t(m.NvrID) == localId && uint8_t(m.DevID) == dev) {
                    m_sCell.assign(m.m_szDevName, strnlen(m.m_szDevName, sizeof m.m_szDevName));
                    break;
                }
            break;
        }
        case 3: m_sCell = known && !m_pHost->DeviceOnline(ins, dev) ? LangStr(30414) : LangStr(30413); break;
        case 4: m_sCell = kOperations; break;
        default: break;
    }
    return m_sCell.c_str();
}

// The pointer goes into m_vecMembers and is valid until a member is added or erased.
TGroupEncDetail* CWndNvrGroupSetting::FindMember(int32_t group, uint32_t tag) {
    for (TGroupEncDetail& m : m_vecMembers)
        if (SameMember(m, group, tag)) return &m;
    return nullptr;
}

// Rows a and b (= a + 1) exchange places, and so do their members in the working copy.
void CWndNvrGroupSetting::SwapRows(int a, int b) {
    // Both rows are fetched before the move, because the move changes their indexes.
    CControlUI* ra = m_pMemberList->GetItemAt(a);
    CControlUI* rb = m_pMemberList->GetItemAt(b);
    m_pMemberList->SetItemIndex(rb, a);
    TEncGroupInfo* g = SelectedGroup();
    TGroupEncDetail* ma = g ? FindMember(g->GroupID, uint32_t(ra->GetTag())) : nullptr;
    TGroupEncDetail* mb = g ? FindMember(g->GroupID, uint32_t(rb->GetTag())) : nullptr;
    // Exchanges contents between the two slots, leaving other groups' members where they are:
    // [1:A, 2:X, 1:B] becomes [1:B, 2:X, 1:A].
    if (ma && mb) std::swap(*ma, *mb);
}

void CWndNvrGroupSetting::OnMemberClick(CControlUI* row) {
    ReleaseCapture();
    auto* element = dynamic_cast<CDevListElementUI*>(row);
    if (!element || !m_pMemberList) return;
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    // The icon spans measured from the operation header, over the clicked row.
    const RECT rowRect = row->GetPos();
    RECT spans[4];
    CControlUI* header = m_PaintManager.FindControl("GroupOperation");
    for (int i = 0; i < 4; i++) {
        spans[i] = rowRect;
        if (header) {
            // With the header's left edge at 300, the rename icon reaches from 320 up to 335.
            spans[i].left = header->GetPos().left + kIconSpans[i][0];
            spans[i].right = header->GetPos().left + kIconSpans[i][1];
        }
    }
    const uint32_t tag = uint32_t(row->GetTag());
    const uint8_t localId = uint8_t(tag >> 16), dev = uint8_t(tag >> 8), chn = uint8_t(tag);
    const int count = m_pMemberList->GetCount();
    // The click reaches the window before the list selects the row: the row is selected here.
    const int sel = m_pMemberList->GetItemIndex(row);
    if (sel != m_pMemberList->GetCurSel()) m_pMemberList->SelectItem(sel);
    if (PtInRect(&spans[0], pt)) {
        std::string name;
        int state = 0;
        uint16_t ins = 0;
        if (!m_pHost || !m_pHost->NvrByLocalId(localId, &name, &state, &ins) || !m_pHost->DeviceOnline(ins, dev))
            return;
        m_pHost->ShowChnRename(ins, dev, chn);
        // The rows hold no names, so repainting is enough for GetItemText to fetch the new one.
        m_pMemberList->Invalidate();
    } else if (PtInRect(&spans[1], pt)) {
        CControlUI* selected = m_pMemberList->GetItemAt(sel);
        TEncGroupInfo* g = SelectedGroup();
        if (!selected) return;
        // The tag is kept before Remove, after which the row is not touched again.
        const uint32_t selTag = uint32_t(selected->GetTag());
        m_pMemberList->Remove(selected);
        if (!g || !m_pCenter) return;
        const int32_t user = m_pCenter->m_tCurUser.NcUserId;
        // Only an entry of the current user is erased. The loop has to end there, since erasing
        // invalidates the iterator.
        for (auto it = m_vecMembers.begin(); it != m_vecMembers.end(); ++it)
            if (SameMember(*it, g->GroupID, selTag) && it->UserID == user) {
                m_vecMembers.erase(it);
                break;
            }
    } else if (PtInRect(&spans[2], pt)) {
        if (count < 2 || sel < 1) return;
        SwapRows(sel - 1, sel);
        // Keeps the pointer on the same icon of the moved row, so repeated clicks carry one member
        // further.
        MoveCursorRows(-1);
        m_pMemberList->SelectItem(sel - 1);
    } else if (PtInRect(&spans[3], pt)) {
        // The last row cannot go down: with 3 rows, index 2 stops here.
        if (count < 2 || sel < 0 || sel >= count - 1) return;
        SwapRows(sel, sel + 1);
        MoveCursorRows(1);
        m_pMemberList->SelectItem(sel + 1);
    }
}

// Empties the selected group in the rows and the working copy; the data centre keeps its members
// until OnSave.
void CWndNvrGroupSetting::OnClear() {
    if (!m_pMemberList) return;
    m_pMemberList->RemoveAll();
    TEncGroupInfo* g = SelectedGroup();
    if (!g) return;
    const int32_t id = g->GroupID;
    std::erase_if(m_vecMembers, [id](const TGroupEncDetail& m) { return m.GroupID == id; });
}

void CWndNvrGroupSetting::OnSave() {
    if (!m_pHost || !m_pCenter) return;
    if (m_pHost->SaveBox(LangStr(30404), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The data centre takes the members even when the database refuses them, so the group
    // tree follows either way; only a write that succeeded is reported as saved.
    const bool written = m_pCenter->SetEncGroupDetail(m_vecMembers);
    // OnFinalMessage passes this flag to the host when the window goes.
    m_bSaved = true;
    if (written)
        m_pHost->SaveBox(LangStr(kTextGroupsSaved), MB_ICONINFORMATION);
    else
        m_pHost->SaveBox(LangStr(kTextGroupsNotSaved), MB_ICONERROR);
}

void CWndNvrGroupSetting::ShowNewDialog() {
    CDialogBase::ShowOnce(
        m_pNewDlg,
        {m_hWnd, "MonitorWndNewGroup", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME},
        [this] { return new CMonitorWndNewGroup(this); });
}

void CWndNvrGroupSetting::AddGroup(const std::string& name) {
    if (!m_pCenter) return;
    int32_t id = 0;
    // The group is created at once, without waiting for Save; a result other than 0 adds no row.
    if (m_pCenter->AddEncGroup(name.c_str(), m_pCenter->m_tCurUser.NcUserId, &id, true) != 0) return;
    if (const TEncGroupInfo* g = m_pCenter->GetEncGroup(id)) AppendGroupRow(*g);
}

// Expects m_pMemberList to be set, which OnDrop has tested.
void CWndNvrGroupSetting::AddMember(uint8_t localId, uint8_t dev, uint8_t chn) {
    for (int i = 0; i < m_pMemberList->GetCount(); i++) {
        const uint32_t t = uint32_t(m_pMemberList->GetItemAt(i)->GetTag());
        // The shift drops the channel: 66306 >> 8 is 259, the same as 1 << 8 | 3, so channel 5 of
        // that device would be ignored as well.
        if ((t >> 8) == (uint32_t(localId) << 8 | dev)) return;  // one channel of a device per group
    }
    AppendMemberRow(TagOf(localId, dev, chn));
    TEncGroupInfo* g = SelectedGroup();
    if (!g || !m_pCenter) return;
    TGroupEncDetail m{};
    m.GroupID = g->GroupID;
    m.UserID = m_pCenter->m_tCurUser.NcUserId;
    m.NvrID = localId;
    m.DevID = dev;
    m.ChnID = chn;
    std::string name, nvrName;
    int state = 0;
    uint16_t ins = 0;
    // If the NVR is unknown or gives no name, the stored name stays empty from the zeroed record;
    // a name too long for the array is cut and still terminated.
    if (m_pHost && m_pHost->NvrByLocalId(localId, &nvrName, &state, &ins) && m_pHost->ChannelName(ins, dev, chn, &name))
        std::snprintf(m.m_szDevName, sizeof m.m_szDevName, "%s", name.c_str());
    m_vecMembers.push_back(m);
}

// False means the dragged object is of another kind. A drop refused with a message still returns
// true, as it has been dealt with.
bool CWndNvrGroupSetting::OnDrop(const char* tag, uint32_t type, uintptr_t value) {
    if (!tag || std::strcmp(tag, "MDLDragDataObject") != 0) return false;
    if (!m_pGroupList || !m_pMemberList || !m_pHost || m_pGroupList->GetCount() == 0 || m_pGroupList->GetCurSel() < 0) {
        Info(LangStr(30417));
        return true;
    }
    if (type >= 2 && type <= 4) {
        TDroppedCamera cam;
        if (TakeDroppedCamera(
                m_pHost, value, m_pMemberList->GetCount() >= kMaxMembers, [this](const char* text) { Info(text); },
                &cam))
            AddMember(cam.localId, cam.dev, cam.chn);
    } else if (type == 1) {
        uint8_t localId = 0;
        std::vector<TRollDevice> devices;
        if (!m_pHost->NvrDevices(value, &localId, &devices)) return true;
        for (const TRollDevice& d : devices) {
            // Tested before each device, so a drop can be taken in part: with 62 rows and five new
            // devices, two are added and then the message shows.
            if (m_pMemberList->GetCount() >= kMaxMembers) {
                Info(LangStr(199));
                break;
            }
            if (d.hasEncChn) AddMember(localId, d.dev, d.firstChn);
        }
    }
    return true;
}

// ---- name dialog ----

void CMonitorWndNewGroup::OnFinalMessage(HWND hWnd) {
    // Tells the owner while this object still exists, so that it does not keep a pointer to a
    // deleted dialog.
    if (m_pOwner) m_pOwner->OnNewDialogGone();
    CWndBase::OnFinalMessage(hWnd);
    delete this;
}

// Returns false, after a message if there is an owner, for an empty name or one already in use.
bool CMonitorWndNewGroup::Commit() {
    std::string& name = DesktopGroupName();
    name = TypedName();
    CNcLocalDataCenter* center = m_pOwner ? m_pOwner->Center() : nullptr;
    if (name.empty()) {
        if (m_pOwner) m_pOwner->Info(LangStr(388));
        return false;
    }
    // center is set only when there is an owner, so m_pOwner needs no test inside.
    if (center && center->IsEncGroupNameExist(name.c_str())) {
        m_pOwner->Info(LangStr(389));
        return false;
    }
    if (m_pOwner) m_pOwner->AddGroup(name);
    return true;
}
