/*
 * Shows the state of one encoder channel as pairs of controls. When the window opens, the record
 * is read from the cache and its state bytes choose which control of each pair is visible. The
 * dialog closes by button or when its NVR goes, then reports this and deletes itself.
 */
#include "client/nvrmgmt/admin/devices/nc_chn_status.h"

#include <cstddef>

#include "client/core/nc_nvr_data.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/msg/nclib_defs.h"

namespace {

// Each state byte of the channel record and the controls that show it set or clear.
struct TChnStateRow {
    // Counted in bytes from the start of the channel record, so a change to the record's layout
    // needs this table changed too.
    size_t offset;
    const char* set;
    const char* clear;
};
constexpr TChnStateRow kStateRows[] = {
    {16, "DspWorkNormal", "DspWorkDisnormal"},
    {17, "VideoSourceNormal", "VideoSourceDisnormal"},
    {19, "NvrRecYes", "NvrRecNo"},
    {20, "SendVideoYes", "SendVideoNo"},
    {21, "SendSecVideoYes", "SendSecVideoNo"},
    {22, "SendAudioYes", "SendAudioNo"},
};

}  // namespace

CNcChnstatus::CNcChnstatus(CNcNvrData* nvr, INCLibData* cache) : m_pNvr(nvr), m_pCache(cache) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { CloseWith(1); });
    On(uinotify::kBnClick, "CloseBtn", [this](TNotifyUI&) { CloseWith(1); });
}

void CNcChnstatus::OnWindowInit() {
    // Without a normal connection the record is not refreshed, and the controls show what it
    // already holds.
    if (m_pNvr && m_pCache && m_pCache->GetConnState() == NCSTATE_NORMAL)
        m_pCache->GetEncChnState(m_byChnId, m_byDevId, &m_tChnInfo);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&m_tChnInfo);
    for (const TChnStateRow& row : kStateRows) {
        const bool set = bytes[row.offset] != 0;
        // Each pair gets opposite values, so one control replaces the other.
        SetShown(row.set, set);
        SetShown(row.clear, !set);
    }
}

void CNcChnstatus::OnNvrGone(uint16_t insId) {
    // The window may already be destroyed when the NVR goes.
    if (insId == m_byNvrId && ::IsWindow(m_hWnd)) CloseWith(1);
}

void CNcChnstatus::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    // The callback is a member, so it must run before the object is deleted.
    if (m_fnClosed) m_fnClosed();
    // The dialog owns itself: it must be created with new, and nobody may use it after this.
    delete this;
}
