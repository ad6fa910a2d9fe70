#include "client/monitor/monitor_client_cmds.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_profile.h"
#include "compat/win32/win32_shell.h"

namespace {

const TMenuLanguage kLanguages[] = {
    {"Lang_CN", 1, "Chinese"},       {"Lang_TW", 2, "Chinese.cht"},      {"Lang_EN", 3, "English.en"},
    {"Lang_HE", 4, "Hebrew.he"},     {"Lang_EKU", 5, "Korean.eku"},      {"Lang_TUR", 6, "Turkish.tur"},
    {"Lang_THAI", 7, "Thai.tha"},    {"Lang_Czechia", 8, "Czechia.cze"}, {"Lang_RUS", 9, "Russian.rus"},
    {"Lang_FRAN", 10, "Franch.fra"},
};

constexpr int kInfoCaption = 168;

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string Join(const std::string& dir, const std::string& file) {
    if (dir.empty()) return file;
    return dir.back() == '/' ? dir + file : dir + "/" + file;
}

// Hands a document or link to the desktop's opener as one argument.
bool OpenDocument(const std::string& target) {
    return reinterpret_cast<uintptr_t>(
               ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

// Lower-cases the single-byte letters of a multibyte text; the second byte of a double-byte
// character stays as it is.
std::string LowerText(const std::string& s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x80) {
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') out[i] = char(c - 'A' + 'a');
    }
    return out;
}

std::string RowSearchText(CControlUI* row) {
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    if (!node) return "";
    if (node->type == DEVTREE_NODE_NVR)
        return node->key ? std::string(reinterpret_cast<CNcNvrData*>(node->key)->NvrName) : node->name;
    if (node->type == DEVTREE_NODE_AREA || node->type == DEVTREE_NODE_ENC) return node->name;
    return "";
}

bool Folded(const TDevTreeNode* n) { return n && n->row && !n->expanded; }

}  // namespace

const TMenuLanguage* FindMenuLanguage(const std::string& element) {
    for (const TMenuLanguage& l : kLanguages)
        if (element == l.element) return &l;
    return nullptr;
}

bool ApplyMenuLanguage(const std::string& element, CNcDataProfile* profile) {
    const TMenuLanguage* lang = FindMenuLanguage(element);
    if (!lang) return false;
    if (lang->number == CPaintManagerUI::GetLanguage()) return true;
    CPaintManagerUI::SetLanguage(lang->number);
    if (profile) profile->SetLanguage(lang->stem);
    return true;
}

std::string HelpFileName(int language) {
    if (language == 1) return "vidodovuza.chm";
    if (language == 9) return "vidodovuza_rus.chm";
    return "vidodovuza_en.chm";
}

std::string HelpFileName(int language, const std::string& cfgIni) {
    auto on = [&](const char* key) { return GetPrivateProfileIntA("stream", key, 0, cfgIni.c_str()) == 1; };
    if (on("edition_customer_a")) return "vidodovuza_en_custa.chm";
    if (on("edition_customer_b")) return "vidodovuza_en_custb.chm";
    if (on("edition_region_a") || on("edition_region_b")) return "vidodovuza.chm";
    return HelpFileName(language);
}

bool OpenHelp(const TDevTreeEnv& env, const std::string& programDir, const std::string& systemDir, int language) {
    if (HWND help = FindWindowA(nullptr, kHelpWindowTitle)) {
        SetForegroundWindow(help);
        return true;
    }
    const std::string file = HelpFileName(language, Join(programDir, "cfg.ini"));
    for (const std::string& dir : {programDir, systemDir}) {
        const std::string path = Join(dir, file);
        if (!dir.empty() && IsFile(path)) return OpenDocument(path);
    }
    MonitorBox(env, TextNo(208), TextNo(kInfoCaption), MB_OK | MB_TASKMODAL);
    return false;
}

bool RunExternalProgram(const TDevTreeEnv& env, CNcDataProfile* profile) {
    if (!profile || profile->GetInt("ExtProgEnable", "Set", 0) != 1) {
        MonitorBox(env, TextNo(30311), TextNo(kInfoCaption), MB_OK);
        return false;
    }
    const std::string path = profile->GetString("Set", "ExternalProg", "");
    if (!IsFile(path)) {
        MonitorBox(env, TextNo(202), TextNo(kInfoCaption), MB_OK);
        return false;
    }
    // The file itself is started (or opened in its application) with no arguments.
    const std::string absolute = std::filesystem::absolute(path).string();
    return reinterpret_cast<uintptr_t>(
               ShellExecuteA(env.owner, "OPEN", absolute.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

std::string DeviceWebAddress(const uint8_t ip[4]) {
    char text[32];
    std::snprintf(text, sizeof text, "http://%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
    return text;
}

bool OpenWebPage(const std::string& url) { return OpenDocument(url); }

bool OpenDeviceWebPage(const TDevTreeEnv& env, uint16_t insId, uint8_t devId) {
    if (!env.center || insId < 1 || insId > 128 || !env.center->GetNvrData(insId)) return false;
    if (!env.center->CheckNvrPri(true, insId, 2)) return false;
    INCLibData* cache = NcGetLibData(insId);
    TDevFullInfo dev{};
    if (!cache || cache->GetDvsInfo(devId, &dev) != 1 || !dev.bOnline) return false;
    uint8_t ip[4];
    std::memcpy(ip, &dev.tInfo.dwIpAddr, 4);  // the address's bytes as the NVR sent them
    return OpenWebPage(DeviceWebAddress(ip));
}

int SortTypeOfMenuElement(const std::string& element) {
    if (element == "monitor_list_nvr_sortencbyName") return 0;
    if (element == "monitor_list_nvr_sortencbyID") return 1;
    if (element == "monitor_list_nvr_sortencbyDevID") return 2;
    return -1;
}

bool ApplyDevSortTypeTimers(HWND wnd, int sortType) {
    UINT arm = 0;
    switch (sortType) {
        case 0: arm = TIMER_ID_SORT_BY_NAME; break;
        case 1:
        case 3: arm = TIMER_ID_SORT_BY_ID; break;
        case 2: arm = TIMER_ID_SORT_BY_DEVID; break;
        default: return false;
    }
    for (UINT id : {TIMER_ID_SORT_BY_ID, TIMER_ID_SORT_BY_NAME, TIMER_ID_SORT_BY_DEVID})
        if (id != arm) KillTimer(wnd, id);
    SetTimer(wnd, arm, SORT_TIMER_MS, nullptr);
    return true;
}

ETreeSearch DoDevTreeSearch(CMonitorListUI* tree, const std::string& text, HWND wnd, const TDevTreeEnv& env) {
    const std::string wanted = LowerText(text);
    if (!tree || wanted.empty()) return ETreeSearch::Empty;
    const int count = tree->GetCount();
    int start = 0;
    bool selectedMatches = false;
    if (int sel = tree->GetCurSel(); sel >= 0 && sel < count) {
        if (LowerText(RowSearchText(tree->GetItemAt(sel))).find(wanted) != std::string::npos) {
            selectedMatches = true;
            start = sel + 1 >= count ? 0 : sel + 1;
        }
    }
    auto unfoldLater = [&] {
        SetTimer(wnd, TIMER_ID_TREE_SEARCH, TREE_SEARCH_REPEAT_MS, nullptr);
        return ETreeSearch::Unfolded;
    };
    const int rows = selectedMatches ? count : count - start;
    for (int k = 0; k < rows; ++k) {
        const int i = (start + k) % count;
        CControlUI* row = tree->GetItemAt(i);
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
        if (!node || LowerText(RowSearchText(row)).find(wanted) == std::string::npos) continue;
        TDevTreeNode* parent = node->parent;
        if (node->type == DEVTREE_NODE_NVR && node->level > 0 && Folded(parent)) {
            tree->SetItemExpanded(parent, true);
            return unfoldLater();
        }
        if (node->type == DEVTREE_NODE_ENC) {
            if (node->level == 1 && Folded(parent)) {
                tree->SetItemExpanded(parent, true);
                return unfoldLater();
            }
            // A device of an NVR inside an area: unfolded when either level is folded, so that
            // no hidden row is ever selected.
            if (node->level == 2 && parent && (Folded(parent->parent) || Folded(parent))) {
                tree->SetItemExpanded(parent->parent, true);
                tree->SetItemExpanded(parent, true);
                return unfoldLater();
            }
        }
        tree->SelectItem(i);
        return ETreeSearch::Selected;
    }
    MonitorBox(env, TextNo(38321), TextNo(37999), MB_OK);
    return ETreeSearch::NotFound;
}
