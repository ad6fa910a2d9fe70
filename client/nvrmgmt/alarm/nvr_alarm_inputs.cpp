// The alarm-input pane of the alarm window: each alarm input of the NVR switched on or off.
// Newer NVRs keep one mask of 18 inputs, older ones a record for each of inputs 1 and 2.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr int kInputs = 18, kOldInputs = 2;
constexpr size_t kStateAt = 1;

std::string Option(int n, const char* which) { return "nvralarminput_index" + std::to_string(n) + "_" + which; }

}  // namespace

void CNVRAlarmManagerWnd::OnInputPaneOpen() {
    INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    if (!m_bAlarmInputLoaded && !m_bAlarmInputReading && disp) {
        // The inputs are read into copies of their own and taken when they come.
        struct TRead {
            bool eighteen = false, loaded = false;
            uint32_t mask = 0;
            std::array<std::array<uint8_t, 145>, 2> records{};
        };
        auto r = std::make_shared<TRead>();
        r->eighteen = HasEighteenInputs(Model());
        r->records = {m_atAlarmIn[0], m_atAlarmIn[1]};
        m_bAlarmInputReading = true;
        ReadPane(
            "nvralarmpane_input",
            [disp, r] {
                if (r->eighteen) {
                    uint8_t mask[4] = {};
                    r->loaded = disp->GetAlarm1to18(mask) == 0;
                    r->mask = LoadLe32(mask);
                } else if (disp->GetAlarm(r->records[0].data()) == 0) {
                    r->loaded = disp->GetAlarm(r->records[1].data()) == 0;
                }
            },
            [this, r] {
                m_bAlarmInputReading = false;
                if (r->eighteen && r->loaded) m_dwAlarmInputMask = r->mask;
                if (!r->eighteen) m_atAlarmIn[0] = r->records[0], m_atAlarmIn[1] = r->records[1];
                m_bAlarmInputLoaded = r->loaded;
                ShowAlarmInputs();
            });
    }
    ShowAlarmInputs();
}

void CNVRAlarmManagerWnd::ShowAlarmInputs() {
    const TAlarmNvrModel model = Model();
    const bool eighteen = HasEighteenInputs(model);
    for (int n = 1; n <= kInputs; ++n) {
        auto* on = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(Option(n, "enable").c_str()));
        auto* off = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(Option(n, "disable").c_str()));
        if (!eighteen && n > kOldInputs) {
            for (CControlUI* c : {m_PaintManager.FindControl(("nvralarminput_index" + std::to_string(n)).c_str()),
                                  static_cast<CControlUI*>(on), static_cast<CControlUI*>(off)})
                if (c && c->IsVisible()) c->SetVisible(false);
            continue;
        }
        if (!on || !off) continue;
        const bool disabled = eighteen ? (m_dwAlarmInputMask >> (n - 1) & 1) != 0
                                       : LoadLe32(m_atAlarmIn[size_t(n - 1)].data() + kStateAt) != 0;
        m_bFilling = true;
        (disabled ? off : on)->Selected(true);
        m_bFilling = false;
        if (eighteen && n <= kOldInputs && IsIo12Locked(model)) {
            on->SetEnabled(false);
            off->SetEnabled(false);
        }
    }
}

void CNVRAlarmManagerWnd::SaveAlarmInputs() {
    const TAlarmNvrModel model = Model();
    INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    if (IsNoAlarmIoModel(model) || !disp || m_bAlarmInputReading) return;
    const bool eighteen = HasEighteenInputs(model);
    // The records and the mask are written into copies, taken when the NVR has them.
    struct TSave {
        std::array<std::array<uint8_t, 145>, 18> records;
        uint32_t mask;
        std::vector<size_t> sent;
        int rc = 0;
    };
    auto s = std::make_shared<TSave>(TSave{m_atAlarmIn, m_dwAlarmInputMask, {}});
    for (int n = 1; n <= (eighteen ? kInputs : kOldInputs); ++n) {
        auto* on = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(Option(n, "enable").c_str()));
        auto* off = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(Option(n, "disable").c_str()));
        if (!on || !off) continue;
        if (eighteen) {
            if (on->IsSelected()) s->mask &= ~(1u << (n - 1));
            if (off->IsSelected()) s->mask |= 1u << (n - 1);
            continue;
        }
        uint8_t* record = s->records[size_t(n - 1)].data();
        if (on->IsSelected()) StoreLe32(record + kStateAt, 0);
        if (off->IsSelected()) StoreLe32(record + kStateAt, 1);
        s->sent.push_back(size_t(n - 1));
    }
    ReadPane(
        "nvralarmpane_input",
        [disp, s, eighteen] {
            for (size_t i : s->sent)
                if (!s->rc) s->rc = disp->SetAlarm(s->records[i].data());
            if (!eighteen) return;
            uint8_t mask[4];
            StoreLe32(mask, s->mask);
            s->rc = disp->SetAlarm1to18(mask);
        },
        [this, s] {
            if (s->rc == 0) {
                m_atAlarmIn = s->records;
                m_dwAlarmInputMask = s->mask;
            }
            ShowPaneSaveResult("nvralarminput_save_btn", s->rc);
        },
        true);
}
