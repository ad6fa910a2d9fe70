/*
 * Keeps a two-level tree in which NVR rows hold camera rows, and each node carries a packed number
 * that says what it stands for. The NVR byte of that number is a table position, and names, device
 * caches and local numbers are fetched again through the lookup function when they are needed, so
 * the tree itself stores no NVR data. Init has to find the list control first; until then the
 * methods that work on the tree return without effect. Clicks fold NVRs or start a camera drag,
 * and a search that meets a folded camera opens its NVR and finishes on a later run.
 */
#include "client/emap/emap_pane_encoder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/emap/emap_messages.h"
#include "client/emap/emap_records.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/anim_spooler.h"
#include "compat/uitk/container.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/drop_source.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/tree.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/data/nclib_data_if.h"

namespace {

// These match the top byte that EMapListNvrCode and EMapListCameraCode write, so a change there
// has to be made here too.
constexpr uint32_t kKindNvr = 20, kKindCamera = 21;
// Where a channel record keeps its device and its channel.
constexpr int kChnDevAt = 0, kChnIdAt = 5;
// The highest number that still fits the uint8_t taken by GetEncChnByNo; it also ends the walk in
// AddCameras when the cache yields fewer records than it counts.
constexpr int kMaxChannelNumber = 255;
constexpr char kListName[] = "emapdevicelist";
constexpr char kRowClass[] = "ListLabelElementUI";

uint32_t KindOf(uint32_t code) { return code >> 24; }
uint8_t InsOf(uint32_t code) { return uint8_t(code >> 16); }
// Level and kind are both tested, so a code with the right top byte at the wrong depth of the tree
// is not taken for an NVR.
bool IsNvrNode(const TreeNode* n) { return n && n->level == 0 && KindOf(n->userValue) == kKindNvr; }
bool IsCameraNode(const TreeNode* n) { return n && n->level == 1 && KindOf(n->userValue) == kKindCamera; }
bool ValidIns(uint8_t ins) { return ins >= 1 && ins <= 128; }

// Builds the row markup: image first, then the label. "Lobby" with playback_nvr.png gives "{x 0}{i
// playback_nvr.png}{x 0} Lobby". snprintf cuts a longer text to 319 bytes and still terminates it.
std::string NodeText(const char* image, const std::string& label) {
    char out[320];
    std::snprintf(out, sizeof out, "{x %d}{i %s}{x %d} %s", 0, image, 0, label.c_str());
    return out;
}

std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 may be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Searches depth first, testing the control itself before its children. A control without the
// container interface counts as a leaf.
CControlUI* FindIn(CControlUI* parent, const char* name) {
    if (!parent) return nullptr;
    if (parent->GetName() == name) return parent;
    auto* container = static_cast<IContainerUI*>(parent->GetInterface(DUI_CTR_ICONTAINER));
    for (int i = 0; container && i < container->GetCount(); ++i)
        if (CControlUI* found = FindIn(container->GetItemAt(i), name)) return found;
    return nullptr;
}

}  // namespace

CEMapPaneEncoderUI::CEMapPaneEncoderUI(CPaintManagerUI* manager, CControlUI* root, CNCDataEMapManagerEx* data,
                                       CSubject* dataCenter, EMapNvrLookup nvrs)
    : CEMapWndUI(manager, root), m_pData(data), m_pCenter(dataCenter), m_fnNvr(std::move(nvrs)) {
    // Both subjects are kept as plain pointers and used again in the destructor to detach, so they
    // have to outlive this object.
    if (m_pCenter) m_pCenter->Attach(this);
    if (m_pData) m_pData->Attach(this);
}

CEMapPaneEncoderUI::~CEMapPaneEncoderUI() {
    if (m_pDropSource) m_pDropSource->Release();
    if (m_pCenter) m_pCenter->Detach(this);
    if (m_pData) m_pData->Detach(this);
}

int CEMapPaneEncoderUI::Init() {
    CControlUI* list = FindIn(m_pRoot, kListName);
    // The page's own subtree is tried first, then the whole window, for a list that lies outside
    // the page root.
    if (!list && m_pPaintManager) list = FindIn(m_pPaintManager->GetRoot(), kListName);
    m_pList = list ? static_cast<CPlaybackListUI*>(list->GetInterface("PlaybackList")) : nullptr;
    // Stays 0 when no list was found. Init still goes on, so the pane is registered and the alarm
    // methods work without a list.
    if (m_pList) m_bInit = 1;
    // Made once and kept, so a repeated Init neither leaks it nor replaces it; the destructor
    // releases it.
    if (!m_pDropSource) m_pDropSource = new CDropSource;
    // Hands the window a raw pointer to this pane. SendMessage returns after the window has
    // handled the message.
    if (HWND wnd = m_pPaintManager ? m_pPaintManager->GetPaintWindow() : nullptr)
        ::SendMessageA(wnd, WM_NC_EMAP_VIEW_REG, EMAP_REG_DEVICE_LIST, LPARAM(this));
    return CEMapWndUI::Init();
}

void CEMapPaneEncoderUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    // Only the data centre's disconnect and rename news are taken; the data manager's own
    // events change nothing in the list.
    if ((event != NCDC_EVT_DISCONNECTED && event != NCDC_EVT_NVR_RENAMED) || !m_pData || !m_pCenter) return;
    TEMapListNvr nvr;
    // The range test comes before the cast, as 257 would otherwise be cut to 1 and name another
    // NVR. The lookup must still know the position, so news about an NVR already gone from the
    // table is dropped.
    if (value > 0xFF || !m_fnNvr || !m_fnNvr(uint8_t(value), &nvr)) return;
    if (event == NCDC_EVT_NVR_RENAMED)
        RenameNvr(uint8_t(value), nvr.name);
    else
        m_pData->NotifyObservers(this, HINT_EMAP_NVR_DISCONNECT, nvr.local, 0);
}

void CEMapPaneEncoderUI::RenameNvr(uint8_t ins, const std::string& name) {
    if (!m_bInit) return;
    // Goes through all top nodes without stopping at the first hit, so duplicate rows of one NVR
    // are all relabelled. Codes and camera rows stay as they are.
    for (auto& top : m_pList->GetRoot()->children)
        if (IsNvrNode(top.get()) && InsOf(top->userValue) == ins)
            m_pList->SetNodeText(top.get(), NodeText("playback_nvr.png", name).c_str());
}

// Turns a notification's sender into its tree node. The row's tag holds the node pointer, so the
// class and the membership in this list are checked before the cast; a row of another list has no
// index here and gives null.
TreeNode* CEMapPaneEncoderUI::RowNode(CControlUI* sender) const {
    if (!m_pList || !sender || std::strcmp(sender->GetClass(), kRowClass) != 0) return nullptr;
    if (m_pList->GetItemIndex(sender) < 0) return nullptr;
    return reinterpret_cast<TreeNode*>(sender->GetTag());
}

bool CEMapPaneEncoderUI::Notify(TNotifyUI& msg) {
    if (!m_bInit) return false;
    const bool click = msg.sType == uinotify::kLlenItemclick;
    if (!click && msg.sType != uinotify::kLenItemactivate) return false;
    TreeNode* node = RowNode(msg.pSender);
    if (!node) return false;
    // A double click folds or unfolds an NVR; on a camera it does nothing but is still reported as
    // handled.
    if (!click) {
        if (IsNvrNode(node)) m_pList->SetChildVisible(node, !node->expanded);
        return true;
    }
    // The mouse position is made relative to the row's left edge, to compare with the expander.
    const int x = msg.ptMouse.x - msg.pSender->GetPos().left;
    // The SIZE serves as a horizontal span: cx is its left end, cy its right end, which is
    // excluded. With a span of 4 to 20 and a row starting at 100, a click at 110 gives x = 10 and
    // toggles the NVR.
    const SIZE expander = m_pList->GetExpanderRect(node);
    if (x >= expander.cx && x < expander.cy && IsNvrNode(node)) {
        m_pList->SetChildVisible(node, !node->expanded);
    } else if (IsCameraNode(node)) {
        char text[50];
        // The drag carries the node's code as decimal text: NVR 3, device 2, channel 5 gives
        // 352518661.
        std::snprintf(text, sizeof text, "%d", int(node->userValue));
        DWORD effect = 0;
        UiDoDragText(text, m_pDropSource, &effect);
    }
    return true;
}

void CEMapPaneEncoderUI::AddCameras(TreeNode* nvrNode, uint8_t ins, const INCLibData* lib) {
    if (!lib) return;
    // The channels in the order of their numbers; the numbers need not start at 0, so the
    // walk goes on until as many records as the cache holds were found.
    const int count = lib->GetEncChnCount();
    for (int no = 0, found = 0; no <= kMaxChannelNumber && found < count; ++no) {
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        if (!lib->GetEncChnByNo(uint8_t(no), chn)) continue;
        ++found;
        const uint8_t dev = chn[kChnDevAt];
        TDevFullInfo info{};
        // A device whose info cannot be read is shown as offline.
        const bool online = lib->GetDvsInfo(dev, &info) && info.bOnline;
        const std::string text = NodeText(online ? "playback_camera_online.png" : "playback_camera_offline.png",
                                          CNcGlobal::GetChnDisplayName(chn));
        if (TreeNode* n = m_pList->AddNode(text.c_str(), nvrNode))
            n->userValue = EMapListCameraCode(ins, dev, chn[kChnIdAt]);
    }
}

// Appends a row without looking for an existing one, so a second call for the same position adds a
// second row; HoldsNvr tells beforehand. An NVR without a device cache gets a row with no cameras.
void CEMapPaneEncoderUI::AddNvr(uint8_t ins) {
    TEMapListNvr nvr;
    if (!m_bInit || !ValidIns(ins) || !m_fnNvr || !m_fnNvr(ins, &nvr)) return;
    TreeNode* node = m_pList->AddNode(NodeText("playback_nvr.png", nvr.name).c_str());
    if (!node) return;
    node->userValue = EMapListNvrCode(ins);
    node->hasChildren = true;
    AddCameras(node, ins, nvr.lib);
    m_pList->SetChildVisible(node, false);
}

void CEMapPaneEncoderUI::RemoveNvr(uint8_t ins) {
    if (!m_bInit) return;
    auto& tops = m_pList->GetRoot()->children;
    // Runs from the end so that removing a node does not shift the ones still to be visited. The
    // test precedes the decrement, so the unsigned index stops after 0.
    for (size_t i = tops.size(); i-- > 0;) {
        TreeNode* node = tops[i].get();
        if (!IsNvrNode(node) || InsOf(node->userValue) != ins) continue;
        while (!node->children.empty()) m_pList->RemoveNode(node->children.back().get());
        m_pList->RemoveNode(node);
    }
}

bool CEMapPaneEncoderUI::HoldsNvr(uint8_t ins) const {
    if (!m_bInit) return false;
    for (auto& top : m_pList->GetRoot()->children)
        if (IsNvrNode(top.get()) && InsOf(top->userValue) == ins) return true;
    return false;
}

// Replaces the camera rows but keeps the NVR's own row and its label. If the position is now empty
// or has no cache, the row is left without cameras. Just the children change, so the loop over the
// top nodes stays valid.
void CEMapPaneEncoderUI::RefreshNvr(uint8_t ins) {
    if (!m_bInit || !m_fnNvr) return;
    for (auto& top : m_pList->GetRoot()->children) {
        TreeNode* node = top.get();
        if (!IsNvrNode(node) || InsOf(node->userValue) != ins) continue;
        while (!node->children.empty()) m_pList->RemoveNode(node->children.back().get());
        TEMapListNvr nvr;
        if (ValidIns(ins) && m_fnNvr(ins, &nvr) && nvr.lib) AddCameras(node, ins, nvr.lib);
    }
}

// Appends to what this list already holds; nothing is cleared first. Row order matters: an NVR row
// precedes its cameras, and parent carries the NVR just added over to them.
void CEMapPaneEncoderUI::CopyFrom(const CEMapPaneEncoderUI& source) {
    if (!m_bInit || !source.m_bInit || !m_fnNvr) return;
    TreeNode* parent = nullptr;
    for (int i = 0; i < source.m_pList->GetCount(); ++i) {
        CControlUI* row = source.m_pList->GetItemAt(i);
        const auto* from = row ? reinterpret_cast<const TreeNode*>(row->GetTag()) : nullptr;
        if (!from) continue;
        const uint8_t ins = InsOf(from->userValue);
        TEMapListNvr nvr;
        // An NVR that has left the table is skipped, and so are its cameras, because their codes
        // carry the same position.
        if (!ValidIns(ins) || !m_fnNvr(ins, &nvr)) continue;
        if (IsNvrNode(from)) {
            parent = m_pList->AddNode(NodeText("playback_nvr.png", nvr.name).c_str());
            // With parent now null, the cameras that follow are skipped rather than put under the
            // previous NVR.
            if (!parent) continue;
            parent->userValue = EMapListNvrCode(ins);
            parent->hasChildren = true;
            if (!from->expanded) m_pList->SetChildVisible(parent, false);
        } else if (IsCameraNode(from) && parent && nvr.lib) {
            // Undoes EMapListCameraCode: the device is in bits 8 to 15, the channel in the low
            // byte. 352518661 gives device 2 and channel 5.
            const uint8_t dev = uint8_t(from->userValue >> 8), id = uint8_t(from->userValue);
            uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
            // The channel goes before the device here, the reverse of their order in the code. A
            // camera the cache does not know is left out of the copy.
            if (!nvr.lib->GetEncChnInfo(id, dev, chn)) continue;
            TDevFullInfo info{};
            const bool online = nvr.lib->GetDvsInfo(dev, &info) && info.bOnline;
            const std::string text = NodeText(online ? "playback_camera_online.png" : "playback_camera_offline.png",
                                              CNcGlobal::GetChnDisplayName(chn));
            if (TreeNode* n = m_pList->AddNode(text.c_str(), parent)) n->userValue = EMapListCameraCode(ins, dev, id);
        }
    }
}

// Gives the lower-case name to search in, taken from the NVR table and cache instead of the row's
// text, which holds markup. Returns false, with label untouched, when the NVR or channel cannot be
// found.
bool CEMapPaneEncoderUI::LabelOf(const TreeNode* node, std::string* label) const {
    TEMapListNvr nvr;
    if (!node || !m_fnNvr || !m_fnNvr(InsOf(node->userValue), &nvr)) return false;
    if (IsNvrNode(node)) {
        *label = Lower(nvr.name);
        return true;
    }
    if (!IsCameraNode(node) || !nvr.lib) return false;
    uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
    if (!nvr.lib->GetEncChnInfo(uint8_t(node->userValue), uint8_t(node->userValue >> 8), chn)) return false;
    // The channel's own name, without its number.
    *label = Lower(CNcGlobal::GetChnName(chn));
    return true;
}

void CEMapPaneEncoderUI::ShowFound(int row) {
    m_pList->SelectItem(row, true);
    CControlUI* item = m_pList->GetItemAt(row);
    if (!item || !m_pPaintManager) return;
    TAnimJobUI job;
    job.type = UIANIMTYPE_FLAT;
    job.duration = kFoundAnimMs;
    job.rc = item->GetPos();
    job.xOffset = 40;
    job.zOffset = 4;
    job.rotation = 0.3;
    job.interpolation = UIANIMINTERP_COSINE;
    m_pPaintManager->AddAnimJob(job);
}

void CEMapPaneEncoderUI::Search() {
    if (!m_bInit || !m_fnNvr || !m_pPaintManager) return;
    CControlUI* edit = m_pPaintManager->FindControl(kSearchEdit);
    const std::string text = edit ? Lower(edit->GetText().GetData()) : std::string();
    // An empty text would be found in every label, so it ends the search here.
    if (text.empty()) return;
    auto matches = [&](int row) {
        CControlUI* item = m_pList->GetItemAt(row);
        std::string label;
        return item && LabelOf(reinterpret_cast<const TreeNode*>(item->GetTag()), &label) &&
               label.find(text) != std::string::npos;
    };
    const int count = m_pList->GetCount();
    const int sel = m_pList->GetCurSel();
    const bool behindMatch = sel >= 0 && sel < count && matches(sel);
    // Starting behind a matching selection makes repeated searches step from hit to hit. With 10
    // rows and a match selected at 4, rows 5 to 9 are tried, then 0 to 4, so a sole match is found
    // again. With row 9 selected, one walk from 0 covers everything.
    const int start = behindMatch && sel + 1 < count ? sel + 1 : 0;
    // One walk from the start; behind a matching selection it goes on once from the top.
    for (int pass = 0; pass < (behindMatch && start > 0 ? 2 : 1); ++pass) {
        for (int i = pass == 0 ? start : 0; i < (pass == 0 ? count : start); ++i) {
            if (!matches(i)) continue;
            auto* node = reinterpret_cast<TreeNode*>(m_pList->GetItemAt(i)->GetTag());
            // A camera in a folded NVR is not selected yet: its NVR is opened and the timer set
            // for another run. The selection has not moved, so that run reaches the same row, now
            // unfolded, and shows it.
            if (IsCameraNode(node) && node->parent && !node->parent->expanded) {
                m_pList->SetChildVisible(node->parent, true);
                if (HWND wnd = m_pPaintManager->GetPaintWindow())
                    ::SetTimer(wnd, kSearchTimer, kSearchDelayMs, nullptr);
                return;
            }
            ShowFound(i);
            return;
        }
    }
}

// Looks at nothing but the NVR byte, so a camera's code clears the alarms of its whole NVR.
// Returns 0 for an invalid or empty position, otherwise 1, also when there is no lookup or no data
// manager.
int CEMapPaneEncoderUI::ClearNvrMapAlarmsByCode(uint32_t code) {
    if (!m_fnNvr) return 1;
    TEMapListNvr nvr;
    const uint8_t ins = InsOf(code);
    if (!ValidIns(ins) || !m_fnNvr(ins, &nvr)) return 0;
    if (m_pData) m_pData->ClearNvrAlarms(nvr.local);
    return 1;
}

// The position is translated to the local number, by which the alarms are kept. The result differs
// from ClearNvrMapAlarmsByCode: 1 means there is no lookup, and 0 comes back whether or not
// anything was cleared.
int CEMapPaneEncoderUI::ClearNvrMapAlarms(uint8_t ins) {
    if (!m_fnNvr) return 1;
    TEMapListNvr nvr;
    if (ValidIns(ins) && m_fnNvr(ins, &nvr) && m_pData) m_pData->ClearNvrAlarms(nvr.local);
    return 0;
}
