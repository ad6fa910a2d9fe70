#include "client/playback/playback_device_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "client/core/nc_global.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/drop_source.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/tree.h"
#include "nvrlink/core/data/nclib_data_if.h"

namespace {

constexpr int kChnDevAt = 0, kChnIdAt = 5;
constexpr int kDeletedDevText = 50497;

std::string NodeText(const char* image, const std::string& label) {
    char out[320];
    std::snprintf(out, sizeof out, "{x %d}{i %s}{x %d} %s", 0, image, 0, label.c_str());
    return out;
}

uint8_t NvrOf(uint32_t id) { return static_cast<uint8_t>(id >> 16); }
bool IsNvrNode(const TreeNode* n) { return n->level == 0 && (n->userValue >> 24) == 0x12; }

TreeNode* AddChild(CPlaybackListUI* list, TreeNode* parent, const std::string& text, uint32_t id) {
    TreeNode* n = list->AddNode(text.c_str(), parent);
    if (n) n->userValue = id;
    return n;
}

// The cameras of the NVR's device slots; the device numbers added.
std::set<uint8_t> AddCameras(CPlaybackListUI* list, TreeNode* parent, uint8_t nvr, const INCLibData* lib) {
    std::set<uint8_t> added;
    if (!lib) return added;
    const int slots = lib->GetMaxChnNum();
    for (int j = 0; j < slots && j <= 255; ++j) {
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        if (!lib->GetEncChnByNo(static_cast<uint8_t>(j), chn)) continue;
        const uint8_t dev = chn[kChnDevAt];
        const bool online = lib->IsDvsExist(dev, 1, nullptr) != 0;
        AddChild(list, parent,
                 NodeText(online ? "playback_camera_online.png" : "playback_camera_offline.png",
                          CNcGlobal::GetChnDisplayName(chn)),
                 PlaybackCameraNodeId(nvr, dev, chn[kChnIdAt]));
        added.insert(dev);
    }
    return added;
}

int CountDevices(const INCLibData* lib) {
    if (!lib) return 0;
    int n = 0;
    const int slots = lib->GetMaxChnNum();
    for (int j = 0; j < slots && j <= 255; ++j) {
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        if (lib->GetEncChnByNo(static_cast<uint8_t>(j), chn)) ++n;
    }
    return n;
}

}  // namespace

bool UpdatePlaybackListPlayMarks(CPlaybackListUI* list,
                                 const std::function<bool(uint8_t nvr, uint8_t dev, uint8_t chn)>& playing,
                                 const std::function<const INCLibData*(uint8_t nvr)>& libOf) {
    if (!list) return false;
    for (auto& top : list->GetRoot()->children) {
        const uint8_t nvr = NvrOf(top->userValue);
        for (auto& c : top->children) {
            if (NvrOf(c->userValue) != nvr || (c->userValue >> 24) != 0x13) continue;
            const uint8_t dev = static_cast<uint8_t>(c->userValue >> 8), chn = static_cast<uint8_t>(c->userValue);
            const bool plays = playing && playing(nvr, dev, chn);
            const INCLibData* lib = nvr >= 1 && nvr <= 128 && libOf ? libOf(nvr) : nullptr;
            if (!lib) return false;
            TDevFullInfo info{};
            uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
            std::string label;
            const char* image;
            if (lib->GetDvsInfo(dev, &info) && lib->GetEncChnInfo(chn, dev, rec)) {
                uint32_t online = 0;
                lib->GetDvsOnline(dev, &online);
                label = CNcGlobal::GetChnDisplayName(rec);
                image = online ? (plays ? "playback_camera_online_play.png" : "playback_camera_online.png")
                               : (plays ? "playback_camera_offline_play.png" : "playback_camera_offline.png");
            } else {
                char b[96];
                std::snprintf(b, sizeof b, "%s %.2d", LangStr(kDeletedDevText), dev);
                label = b;
                image = plays ? "playback_camera_offline_play.png" : "playback_camera_offline.png";
            }
            const std::string text = NodeText(image, label);
            c->text = text.c_str();
            if (c->element) c->element->SetText(("<x 6><x 24>" + text).c_str());
        }
    }
    list->Invalidate();
    return true;
}

TreeNode* FindPlaybackListNode(CPlaybackListUI* list, uint32_t nodeId) {
    if (!list) return nullptr;
    for (auto& top : list->GetRoot()->children) {
        if (top->userValue == nodeId) return top.get();
        for (auto& c : top->children)
            if (c->userValue == nodeId) return c.get();
    }
    return nullptr;
}

void AddPlaybackListNvr(CPlaybackListUI* list, uint8_t nvr, const std::string& name, const INCLibData* lib) {
    if (!list) return;
    TreeNode* node = list->AddNode(NodeText("playback_nvr.png", name).c_str());
    if (!node) return;
    node->userValue = PlaybackNvrNodeId(nvr, false);
    node->hasChildren = true;
    AddCameras(list, node, nvr, lib);
    list->SetChildVisible(node, false);
}

bool RenamePlaybackListNvr(CPlaybackListUI* list, uint8_t nvr, const std::string& name) {
    if (!list) return false;
    for (auto& top : list->GetRoot()->children)
        if ((top->userValue >> 16 & 0xFF) == nvr) {
            list->SetNodeText(top.get(), NodeText("playback_nvr.png", name).c_str());
            return true;
        }
    return false;
}

void RefreshPlaybackList(CPlaybackListUI* list, uint8_t nvr, const INCLibData* lib,
                         const std::function<void()>& refreshPlayMarks) {
    if (!list) return;
    uint32_t selected = 0;
    bool hadSelection = false;
    if (CControlUI* row = list->GetItemAt(list->GetCurSel())) {
        if (auto* n = reinterpret_cast<TreeNode*>(row->GetTag())) selected = n->userValue, hadSelection = true;
    }
    for (auto& top : list->GetRoot()->children) {
        TreeNode* node = top.get();
        if (!IsNvrNode(node) || NvrOf(node->userValue) != nvr) continue;
        const bool deletedShown = (node->userValue >> 8 & 0xFF) == 0x81;
        const int slots = lib ? lib->GetMaxChnNum() : 0;
        const int count = deletedShown ? slots : CountDevices(lib);
        if (deletedShown || count != static_cast<int>(node->children.size())) {
            while (!node->children.empty()) list->RemoveNode(node->children.back().get());
            const std::set<uint8_t> added = AddCameras(list, node, nvr, lib);
            if (deletedShown) {
                const char* word = LangStr(kDeletedDevText);
                for (int dev = 1; dev <= slots && dev <= 255; ++dev) {
                    if (added.count(static_cast<uint8_t>(dev))) continue;
                    char label[128];
                    std::snprintf(label, sizeof label, "%s %.2d", word ? word : "", dev);
                    AddChild(list, node, NodeText("playback_camera_offline.png", label),
                             PlaybackCameraNodeId(nvr, static_cast<uint8_t>(dev), 0));
                }
            }
        }
        if (refreshPlayMarks) refreshPlayMarks();
    }
    if (!hadSelection) return;
    if (TreeNode* n = FindPlaybackListNode(list, selected); n && n->element)
        list->SelectItem(list->GetItemIndex(n->element), false);
}

uint8_t TogglePlaybackListDeletedDevs(CPlaybackListUI* list, uint32_t nodeId) {
    const uint8_t nvr = NvrOf(nodeId);
    const bool show = (nodeId >> 8 & 0xFF) != 0x81;
    if (!list) return nvr;
    for (auto& top : list->GetRoot()->children)
        if (IsNvrNode(top.get()) && NvrOf(top->userValue) == nvr) top->userValue = PlaybackNvrNodeId(nvr, show);
    return nvr;
}

void RemovePlaybackListNvr(CPlaybackListUI* list, uint8_t nvr) {
    if (!list) return;
    auto& tops = list->GetRoot()->children;
    for (size_t i = tops.size(); i-- > 0;)
        if (IsNvrNode(tops[i].get()) && NvrOf(tops[i]->userValue) == nvr) list->RemoveNode(tops[i].get());
}

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TreeNode* RowNode(CPlaybackListUI* list, int row) {
    CControlUI* c = list->GetItemAt(row);
    return c ? reinterpret_cast<TreeNode*>(c->GetTag()) : nullptr;
}

}  // namespace

TPlaybackListFind FindNextInPlaybackList(CPlaybackListUI* list, const std::string& text,
                                         const std::function<bool(uint32_t, std::string*)>& nameOf) {
    TPlaybackListFind found;
    const std::string t = Lower(text);
    if (!list || t.empty()) return found;
    const int n = list->GetCount();
    const int sel = list->GetCurSel();
    auto nameAt = [&](int row, std::string* name) {
        TreeNode* node = RowNode(list, row);
        return node && (node->level == 0 || node->level == 1) && nameOf(node->userValue, name);
    };
    int start = 0;
    bool selMatches = false;
    if (sel >= 0) {
        std::string name;
        TreeNode* node = RowNode(list, sel);
        if (!node || ((node->level == 0 || node->level == 1) && !nameOf(node->userValue, &name))) {
            start = sel;
        } else if (node->level == 0 || node->level == 1) {
            selMatches = Lower(name).find(t) != std::string::npos;
            start = selMatches && sel + 1 < n ? sel + 1 : 0;
        }
    }
    // One pass from the start; a matching selected row lets it wrap back to the top.
    for (int step = 0, i = start; i < n && step <= n; ++step) {
        std::string name;
        if (nameAt(i, &name) && Lower(name).find(t) != std::string::npos) {
            TreeNode* node = RowNode(list, i);
            if (node->level == 1 && node->parent && !node->parent->expanded) {
                list->SetChildVisible(node->parent, true);
                found.result = TPlaybackListFind::kUnfolded;
                found.row = i;
                return found;
            }
            list->SelectItem(i, true);
            found.result = TPlaybackListFind::kSelected;
            found.row = i;
            return found;
        }
        if (++i == n && selMatches) i = 0;
    }
    return found;
}

void DragPlaybackListCamera(CPlaybackListUI* list, uint32_t cameraId) {
    auto* source = new CDropSource();
    DWORD effect = 0;
    UiDoDragValue(static_cast<int>(cameraId), source, &effect);
    source->Release();
    CPaintManagerUI* pm = list ? list->GetManager() : nullptr;
    const HWND wnd = pm ? pm->GetPaintWindow() : nullptr;
    if (!wnd || !::IsWindow(wnd)) return;
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(wnd, &pt);
    ::SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}
