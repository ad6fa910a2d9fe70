// The SMART view of a disk pane: the NVR is asked once per disk slot, one query at a time, and
// the answer (model, serial number, temperature and whether a fault is reported) stays for the
// life of the window.
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "client/nvrmgmt/disk/disk_texts.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr char kFirstWaitFrame[] = "file='playback_download_flag_wait1.png' dest='2,2,18,18'";
// The SMART answer as the client core hands it over: model and serial number of 33 bytes,
// the temperature and the 32-bit fault word.
constexpr size_t kSmartModel = 0, kSmartSerial = 33, kSmartTemp = 66, kSmartState = 67, kSmartLen = 75;
constexpr size_t kExtraLen = 32, kFieldLen = 33;
// The window's record per slot: the valid flag, the 32 further bytes, then the answer.
constexpr size_t kRecExtra = 1, kRecSmart = kRecExtra + kExtraLen;
const char* const kSmartFields[] = {"nvrdisk_smart_model", "nvrdisk_smart_serialno", "nvrdisk_smart_temperature",
                                    "nvrdisk_smart_state"};

using disk_text::N;
// Reads at most 32 characters and stops at the first zero byte, so a field filled to its end
// without a terminator stays within its 33 bytes.
std::string Field(const uint8_t* p) {
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), kFieldLen - 1));
}

}  // namespace

// Opens the SMART view of a pane counted from 1, from the stored record if there is one, otherwise
// through QuerySmartInfo.
void CNVRDiskManagerWnd::OnToolbarSmart(int pane) {
    uint32_t& tag = m_adwPaneTags[size_t(pane - 1)];
    if (TagView(tag) == kViewSmart) return;
    const uint8_t slot = TagBay(tag);
    // Byte 0 of a slot's record is the valid flag; the slot is checked first because it indexes
    // the array.
    const bool cached = slot <= kDiskTableRecs && m_atSmartInfo[slot][0] != 0;
    // Leaves before the tag changes, so the pane keeps its current view while another query is
    // out. A stored record can still be opened meanwhile.
    if (!cached && m_bSmartQuerying) return;
    tag = WithView(tag, kViewSmart);
    // The tag is kept both in m_adwPaneTags and on the pane control, and the two must agree.
    if (CControlUI* p = m_PaintManager.FindControl(N("nvrdiskpane", pane).c_str())) p->SetTag(tag);
    SwitchPaneView(pane - 1, kViewSmart);
    if (cached) return FillSmartView(pane);
    QuerySmartInfo(pane - 1);
}

// Takes the pane index from 0, unlike FillSmartView and OnToolbarSmart, which count from 1.
void CNVRDiskManagerWnd::QuerySmartInfo(int i) {
    const int pane = i + 1;
    ShowCtl(N("nvrdisk_smart_wait_wnd", pane), true);
    if (CControlUI* wait = m_PaintManager.FindControl(N("nvrdisk_smart_wait", pane).c_str())) {
        wait->SetVisible(true);
        wait->SetTag(1);
        wait->SetBkImage(kFirstWaitFrame);
        m_PaintManager.SetTimer(wait, kTimerSmartWait, kWaitFrameMs);
    }
    // Hides all four lines, then shows the serial number line again because it carries the waiting
    // text. Turning the order round would hide that text.
    for (const char* f : kSmartFields) ShowCtl(N(f, pane), false);
    ShowCtl(N("nvrdisk_smart_download", pane), false);
    ShowCtl(N("nvrdisk_smart_serialno", pane), true);
    SetPaneText(N("nvrdisk_smart_serialno", pane), std::string(LangStr(50888)));
    const uint32_t tag = m_adwPaneTags[size_t(i)];
    INVRDisp* disp = Disp();
    if (TagDisk(tag) == 0 || !disp) return;
    // Set just before the request and cleared by the answer; OnToolbarSmart starts no other query
    // in between.
    m_bSmartQuerying = true;
    disp->GetSmartInfo(TagDisk(tag), TagBay(tag));
}

void CNVRDiskManagerWnd::OnDiskSmartInfo(uint8_t insId, uint8_t flag, const uint8_t* smart, const uint8_t* extra,
                                         int slot) {
    if (insId != m_byNvrInsId) return;
    // Cleared before the pane is looked up, so an answer whose disk is no longer in a pane still
    // lets the next query start.
    m_bSmartQuerying = false;
    int pane = 0;
    // The answer names only the slot, so the first pane that holds a disk in that slot receives
    // it.
    for (int n = 1; n <= kDiskPanes && !pane; ++n)
        if (TagDisk(m_adwPaneTags[size_t(n - 1)]) && TagBay(m_adwPaneTags[size_t(n - 1)]) == slot) pane = n;
    if (!pane || slot < 1 || slot > int(kDiskTableRecs)) return;
    if (CControlUI* wait = m_PaintManager.FindControl(N("nvrdisk_smart_wait", pane).c_str())) {
        m_PaintManager.KillTimer(wait);
        wait->SetBkImage("");
    }
    ShowCtl(N("nvrdisk_smart_wait_wnd", pane), false);
    std::array<uint8_t, kSmartRecLen>& rec = m_atSmartInfo[size_t(slot)];
    // Zeroing first means that a block missing from this answer reads as empty rather than as the
    // previous answer's data.
    rec.fill(0);
    // A flag of 0 leaves the slot uncached, so opening the view again asks the NVR anew.
    rec[0] = flag;
    if (extra) std::memcpy(&rec[kRecExtra], extra, kExtraLen);
    // The answer follows the flag and the 32 further bytes: it starts at byte 33 and its 75 bytes
    // end at byte 107.
    if (smart) std::memcpy(&rec[kRecSmart], smart, kSmartLen);
    FillSmartView(pane);
}

// Draws from the stored record alone, so it serves a fresh answer and a cached slot alike, and it
// shows again the lines QuerySmartInfo hid.
void CNVRDiskManagerWnd::FillSmartView(int pane) {
    const uint8_t slot = TagBay(m_adwPaneTags[size_t(pane - 1)]);
    if (slot > kDiskTableRecs) return;
    const uint8_t* smart = &m_atSmartInfo[slot][kRecSmart];
    const std::string serial = Field(smart + kSmartSerial);
    char temp[64];
    // The temperature is one unsigned byte: 41 is shown as the caption followed by ":41 C".
    std::snprintf(temp, sizeof temp, "%s:%d C", LangStr(50882), int(smart[kSmartTemp]));
    const uint32_t state = LoadLe32(smart + kSmartState);
    SetPaneText(N("nvrdisk_smart_model", pane), std::string(LangStr(50880)) + ":" + Field(smart + kSmartModel), true);
    SetPaneText(N("nvrdisk_smart_serialno", pane), std::string(LangStr(50881)) + ":" + serial, true);
    SetPaneText(N("nvrdisk_smart_temperature", pane), temp);
    // A nonzero fault word gives text 50883. Zero gives 50884 only if a serial number came with
    // it; a record without one, such as a zeroed record, gives 50909.
    SetPaneText(N("nvrdisk_smart_state", pane), state             ? LangStr(50883)
                                                : !serial.empty() ? LangStr(50884)
                                                                  : LangStr(50909));
    for (const char* f : kSmartFields) ShowCtl(N(f, pane), true);
    ShowCtl(N("nvrdisk_smart_download", pane), true);
    NcLogDebug("SMART of slot %d: state %u\n", slot, state);
}

// Handles the answer for the panel whose controls carry no pane number. It keeps a single record
// in m_tSmartCache, apart from the per-slot records, and takes only bay 1.
void CNVRDiskManagerWnd::OnSecondarySmartRes(uint8_t insId, uint8_t flag, const uint8_t* smart, const uint8_t* extra,
                                             int bay) {
    if (insId != m_byNvrInsId) return;
    // Cleared before the bay is tested, so an answer for another bay also ends the running query.
    m_bSmartQuerying = false;
    if (bay != 1) return;
    if (CControlUI* wait = m_PaintManager.FindControl("nvrdisk_smart_wait")) {
        m_PaintManager.KillTimer(wait);
        wait->SetBkImage("");
        wait->SetVisible(false);
    }
    TDiskSmartCache& c = m_tSmartCache;
    // The reset drops the previous answer, so a null block leaves its field at the default.
    c = TDiskSmartCache{};
    c.byDiskId = flag;
    if (extra) std::memcpy(c.szFileName, extra, sizeof c.szFileName);
    if (smart) std::memcpy(c.abySmart, smart, sizeof c.abySmart);
    // This panel separates its captions with full-width colons.
    static const char kSep[] = "\xEF\xBC\x9A";
    const std::string serial = Field(c.abySmart + kSmartSerial);
    SetPaneText("nvrdisk_smart_model", std::string(LangStr(50880)) + kSep + Field(c.abySmart + kSmartModel), true);
    SetPaneText("nvrdisk_smart_serialno", std::string(LangStr(50881)) + kSep + serial, true);
    SetPaneText("nvrdisk_smart_temperature",
                std::string(LangStr(50882)) + kSep + std::to_string(c.abySmart[kSmartTemp]) + " C");
    // The offsets are those of the per-slot records, as abySmart holds the answer from its first
    // byte: the fault word is read from bytes 67 to 70, lowest byte first.
    const uint32_t state = LoadLe32(c.abySmart + kSmartState);
    SetPaneText("nvrdisk_smart_state", state ? LangStr(50883) : !serial.empty() ? LangStr(50884) : LangStr(50909));
    ShowCtl("nvrdisk_smart_download", true);
}
