// The system pane of the alarm window: for each of ten system alarms of the NVR, whether it
// sounds the buzzer, lights the alarm LED, sends an e-mail and notifies the clients, and the
// snapshot-full limit; read once from the NVR and written back by the pane's save. Both run
// away from the window thread.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/byte_order.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// An entry holds its type as a little-endian 32-bit value at byte 0 and its flags as a 16-bit
// value at byte 8. The 100-byte block therefore makes ten entries.
constexpr size_t kEntryLen = 10, kFlagsAt = 8;
constexpr uint32_t kSnapFullType = 11;
constexpr int kLimitMin = 1, kLimitMax = 255;
constexpr size_t kLimitAt = 8;
constexpr char kLimitEdit[] = "nvrsysalarm_snapfull_limit_edit";

// The row of each alarm type and the flag bit of each of its boxes.
struct TSysRow {
    uint32_t type;
    const char* word;
};
// The word is the middle part of the control names, as in "nvrsysalarm_diskerr_led_check", so it
// must match the names in the window's layout.
const TSysRow kRows[] = {{4, "cameraoffline"}, {5, "nodisk"},         {6, "diskerr"},  {7, "iperr"},
                         {8, "neterr"},        {9, "lowband"},        {10, "recfull"}, {11, "snapfull"},
                         {15, "macerr"},       {17, "zhaiyaonospace"}};
// Bit 0x04 has no box, so the pane neither shows nor changes it.
const struct {
    const char* box;
    uint16_t bit;
} kBoxes[] = {{"_buzzer_check", 0x01}, {"_led_check", 0x02}, {"_email_check", 0x08}, {"_linkageclient_check", 0x10}};

// Gives nullptr for a type with no row; both showing and saving then pass over the entry.
const char* WordOf(uint32_t type) {
    for (const TSysRow& r : kRows)
        if (r.type == type) return r.word;
    return nullptr;
}

}  // namespace

// Shows the values already held at once, then shows them again when the read ends. The loaded flag
// prevents a repeat read after a full success, and the reading flag prevents a second read while
// one is running.
void CNVRAlarmManagerWnd::OnSystemPaneOpen() {
    INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    if (!m_bSysAlarmLoaded && !m_bSysAlarmReading && disp) {
        // The entries and the limit are read into copies of their own and taken when they come.
        struct TRead {
            std::array<uint8_t, 100> alarms;
            std::array<uint8_t, 12> limit;
            int alarmsRc = 0, limitRc = 0;
        };
        // Both callbacks share this block, so it outlives this function. The first callback
        // touches only the block and `disp`, never the window's own fields.
        auto r = std::make_shared<TRead>(TRead{m_atSysAlarm, m_tAlarmLimit});
        m_bSysAlarmReading = true;
        ReadPane(
            "nvralarmpane_system",
            [disp, r] {
                r->alarmsRc = disp->GetAllDevAlarm(r->alarms.data(), uint32_t(r->alarms.size() / kEntryLen));
                r->limitRc = disp->GetAlarmLimit20(r->limit.data());
            },
            [this, r] {
                // Cleared on failure too; otherwise the pane could neither read again nor save.
                m_bSysAlarmReading = false;
                // Each half is taken on its own result, so one failed call does not discard the
                // other's data. The pane counts as loaded only when both succeeded, so a partial
                // read is tried again at the next opening.
                if (r->alarmsRc == 0) m_atSysAlarm = r->alarms;
                if (r->limitRc == 0) m_tAlarmLimit = r->limit;
                m_bSysAlarmLoaded = r->alarmsRc == 0 && r->limitRc == 0;
                ShowSystemAlarms();
            });
    }
    ShowSystemAlarms();
}

// Walks the entries in the order they are stored and finds the boxes by type, so the order of the
// entries does not matter.
void CNVRAlarmManagerWnd::ShowSystemAlarms() {
    const bool legacySnap = IsLegacySnapModel(Model());
    for (size_t e = 0; e < m_atSysAlarm.size() / kEntryLen; ++e) {
        const uint8_t* entry = &m_atSysAlarm[e * kEntryLen];
        const uint32_t type = LoadLe32(entry);
        const char* word = WordOf(type);
        if (!word || (type == kSnapFullType && legacySnap)) continue;
        const uint16_t flags = LoadLe16(entry + kFlagsAt);
        for (const auto& b : kBoxes) {
            const std::string name = std::string("nvrsysalarm_") + word + b.box;
            // The cast gives null when the control is absent or is not a check box, and that box
            // is skipped.
            if (auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name.c_str())))
                box->SetCheck((flags & b.bit) != 0);
        }
        // The limit is filled in only when the block contains a snapshot-full entry and the model
        // is not a legacy snapshot one.
        if (type == kSnapFullType) SetTextOf(kLimitEdit, std::to_string(LoadLe32(&m_tAlarmLimit[kLimitAt])).c_str());
    }
}

// Gathers the boxes and the limit into copies, checks the limit, then writes in the background. It
// does nothing without a dispatcher or while a read is running, whose result would replace the
// held entries.
void CNVRAlarmManagerWnd::SaveSystemAlarms() {
    INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    if (!disp || m_bSysAlarmReading) return;
    m_tSaveTips.HideError();
    // The entries and the limit are written into copies, taken when the NVR has them.
    struct TSave {
        std::array<uint8_t, 100> alarms;
        std::array<uint8_t, 12> limit;
        bool sendLimit = false;
        int limitRc = 0, alarmsRc = 0;
    };
    // Starting from the held bytes keeps whatever the pane has no control for. The held state
    // changes only after the NVR accepts the write.
    auto s = std::make_shared<TSave>(TSave{m_atSysAlarm, m_tAlarmLimit});
    const bool legacySnap = IsLegacySnapModel(Model());
    for (size_t e = 0; e < s->alarms.size() / kEntryLen; ++e) {
        uint8_t* entry = &s->alarms[e * kEntryLen];
        const uint32_t type = LoadLe32(entry);
        const char* word = WordOf(type);
        if (!word || (type == kSnapFullType && legacySnap)) continue;
        uint16_t flags = LoadLe16(entry + kFlagsAt);
        for (const auto& b : kBoxes) {
            const std::string name = std::string("nvrsysalarm_") + word + b.box;
            auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name.c_str()));
            if (!box) continue;
            // Changes one bit and keeps the rest: flags 0x05 with the buzzer box cleared become
            // 0x04.
            flags = box->GetCheck() ? uint16_t(flags | b.bit) : uint16_t(flags & ~b.bit);
        }
        StoreLe16(entry + kFlagsAt, flags);
        if (type != kSnapFullType) continue;
        if (CControlUI* edit = m_PaintManager.FindControl(kLimitEdit)) {
            const std::string text = TextOf(kLimitEdit);
            char* end = nullptr;
            const long typed = std::strtol(text.c_str(), &end, 10);
            // The empty test is needed because strtol would read "" as 0 with nothing left over.
            // "12a" fails on the leftover character and "300" on the range.
            if (text.empty() || *end || typed < kLimitMin || typed > kLimitMax) {
                char range[128];
                std::snprintf(range, sizeof range, LangStr(238), kLimitMin, kLimitMax);
                m_tSaveTips.ShowError(range, edit);
                // Leaves before anything is sent, so a bad limit also holds back the box changes;
                // they stay on screen.
                return;
            }
            // Must be compared before the store below overwrites the old value. An unchanged limit
            // is not sent.
            s->sendLimit = uint32_t(typed) != LoadLe32(&s->limit[kLimitAt]);
            StoreLe32(&s->limit[kLimitAt], uint32_t(typed));
        }
    }
    ReadPane(
        "nvralarmpane_system",
        [disp, s] {
            // The limit goes first, and the entries follow only if it was accepted or did not need
            // sending.
            if (s->sendLimit) s->limitRc = disp->SetAlarmLimit20(s->limit.data());
            if (s->limitRc == 0)
                s->alarmsRc = disp->SetAllDevAlarmHandle(s->alarms.data(), uint32_t(s->alarms.size() / kEntryLen));
        },
        [this, s] {
            // An accepted limit is kept even if the entries then fail, so the held copy matches
            // the NVR. The entries need both codes checked, because alarmsRc stays 0 when their
            // write was skipped.
            if (s->limitRc == 0) m_tAlarmLimit = s->limit;
            if (s->limitRc == 0 && s->alarmsRc == 0) m_atSysAlarm = s->alarms;
            ShowPaneSaveResult("nvralarmsys_save_btn", s->limitRc ? s->limitRc : s->alarmsRc);
        },
        true);
}

// Ties the tip to the given save button before showing it. A failure code is cut to 16 bits to
// look up its text, and a general failure text is used when the lookup gives none.
void CNVRAlarmManagerWnd::ShowPaneSaveResult(const char* saveBtn, int rc) {
    m_tSaveTips.save = m_PaintManager.FindControl(saveBtn);
    if (rc == 0) return m_tSaveTips.ShowSuccess(LangStr(29112));
    const std::string text = TSysMgrTips::ResultText(uint16_t(rc));
    m_tSaveTips.ShowError(text.empty() ? LangStr(29066) : text.c_str());
}
