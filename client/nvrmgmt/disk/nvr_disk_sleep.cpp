// The HDD sleep switch of the disk manager: whether the NVR lets its idle disks spin down,
// read when the window starts and written when the operator changes it (NVR version 12829
// and later; older NVRs have no such switch).
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "compat/uitk/check_button.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr uint32_t kParamHddSleep = 50;
constexpr uint16_t kVerHddSleep = 12829;
constexpr char kSleepBox[] = "nvrdisk_sleep";

}  // namespace

bool CNVRDiskManagerWnd::HasHddSleep() {
    CNCLibData* lib = m_env.lib ? m_env.lib(m_byNvrInsId) : nullptr;
    return lib && lib->GetNvrVersion() >= kVerHddSleep;
}

void CNVRDiskManagerWnd::ReadHddSleep() {
    auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(kSleepBox));
    if (!box) return;
    INVRDisp* disp = Disp();
    box->SetVisible(false);
    if (!HasHddSleep() || !disp) return;
    // The setting waits for the NVR: it is read on the asker's thread and the switch shows
    // once it is known.
    Runtimes().Ask([this, disp]() -> CNvrAsker::Answer {
        uint8_t on = 0;
        if (disp->GetSystemParam(kParamHddSleep, &on, 1) != 0) on = 0;
        return [this, on]() {
            auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(kSleepBox));
            if (!box) return;
            box->SetVisible(true);
            box->SetCheck(on != 0);
        };
    });
}

void CNVRDiskManagerWnd::OnHddSleepCheck() {
    auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(kSleepBox));
    INVRDisp* disp = Disp();
    if (!box || !disp || !HasHddSleep()) return;
    const uint8_t on = box->GetCheck() ? 1 : 0;
    if (disp->SetSystemParam(kParamHddSleep, &on, 1) != 0) {
        NcLogError("Save HDD sleep failed!\n");
        // The box goes back to what the NVR still does.
        box->SetCheck(!on);
    }
}
