// The global object's helpers of windows: saved window states, the channel list of an NVR,
// page browsing of the live view and the model names of NVR types.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/list.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/msg/nvr_type_tests.h"

namespace {

// Offsets in the library's encoder channel record.
constexpr int kChnDevAt = 0;
constexpr int kChnIdAt = 5;
// Counted in bytes and applied to the name alone; the offline text is added after the cut, so a
// row can be longer than this.
constexpr size_t kMaxItemText = 48;
constexpr int kOfflineText = 20253;
// Type codes of the recorder models; the channel count names the model.
constexpr int kLastModelCode = 205;

struct TSaveStates {
    DWORD pid;
    std::map<HWND, BOOL>* map;
};

// Returning TRUE keeps EnumWindows going through windows of other processes, which are passed
// over.
BOOL CALLBACK SaveOne(HWND wnd, LPARAM param) {
    auto* s = reinterpret_cast<TSaveStates*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid == s->pid) (*s->map)[wnd] = IsWindowEnabled(wnd);
    return TRUE;
}

}  // namespace

void CNcGlobal::SaveProcessWindowStates(DWORD processId) {
    m_mapWndEnabled.clear();
    TSaveStates s{processId, &m_mapWndEnabled};
    EnumWindows(SaveOne, reinterpret_cast<LPARAM>(&s));
}

int CNcGlobal::FillChnCombo(CComboUI* list, uint8_t ins, bool clear) {
    return FillChnCombo(list, ins, NcGetLibData(ins), clear);
}

// Returns the number of rows added by this call, not the rows in the list: with clear false the
// earlier rows stay and are not counted. Without library data nothing is added, yet a selection is
// still made among the rows present.
int CNcGlobal::FillChnCombo(CComboUI* list, uint8_t ins, INCLibData* lib, bool clear) {
    if (!list) return 0;
    if (clear) list->RemoveAll();
    int added = 0;
    int candidate = -1;
    if (lib) {
        const int last = lib->GetMaxChnNum();
        // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end
        // when last is 255.
        for (int i = 0; i <= last && i <= 255; ++i) {
            uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
            if (!lib->GetEncChnByNo(static_cast<uint8_t>(i), chn)) continue;
            int notFound = 0;
            // A channel whose device sets notFound gets no row, while one that fails only the
            // second test below is listed with the offline text.
            lib->IsDvsExist(chn[kChnDevAt], 0, &notFound);
            if (notFound) continue;
            std::string text = GetChnDisplayName(chn).substr(0, kMaxItemText);
            if (!lib->IsDvsExist(chn[kChnDevAt], 1, nullptr)) {
                const char* offline = CPaintManagerUI::GetLangString(kOfflineText);
                text += "(" + std::string(offline ? offline : "") + ")";
            }
            auto* item = new CListLabelElementUI();
            item->SetText(text.c_str());
            // Four bytes from the top: 11, NVR instance, device, channel id. Instance 2, device 3,
            // channel 0 gives 0x0B020300.
            item->SetTag((11u << 24) | (uint32_t(ins) << 16) | (uint32_t(chn[kChnDevAt]) << 8) | chn[kChnIdAt]);
            list->Add(item);
            // The index comes from the list's count and not from added, since kept rows may stand
            // before the new ones.
            if (candidate < 0 && chn[kChnIdAt] == 0) candidate = list->GetCount() - 1;
            ++added;
        }
    }
    if (candidate >= 0)
        list->SelectItem(candidate, false);
    else if (list->GetCount() > 0)
        list->SelectItem(0, false);
    return added;
}

void CNcGlobal::ApplyBrowsePage(bool on) {
    if (!m_pMainFrame) return;
    if (on && m_fnCloseExtraMonitorWnds) m_fnCloseExtraMonitorWnds();
    if (m_fnSetBrowsePageMode) m_fnSetBrowsePageMode(on);
}

std::string CNcGlobal::GetNvrModelName(int typeCode) {
    if (typeCode < 0 || typeCode > kLastModelCode) return "UNKNOWN";
    // The code is padded to three digits, so code 7 gives a name that begins with NVR007-.
    char name[32];
    std::snprintf(name, sizeof(name), "NVR%03d-%dCH", typeCode, NvrMaxChnNum(typeCode));
    return name;
}
