/*
 * Moves a channel's record mode one step on when the icon of its device row is clicked.
 * SetActiveChnRecordMode finds the row from the clicked control, reads the device from the node
 * key and the present mode from the icon text, then calls SetChnRecordMode. The icon changes only
 * after the NVR has accepted the new mode, so a refusal or a declined question leaves it as it
 * was.
 */
#include "client/monitor/enc_record_mode.h"

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_base.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kInfoCaption = 168;
constexpr int kAskNormalRecording = 206;

// Record-mode state -> the NVR's record mode.
int NvrModeOfState(int state) { return state == 1 ? 0 : state == 2 ? 2 : 1; }

}  // namespace

int SetChnRecordMode(const TDevTreeEnv& env, uint16_t insId, uint8_t devId, uint8_t chn, int state) {
    if (insId < 1 || insId > 254 || state < 1 || state > 3) return 0;
    // The question comes before the NVR is looked up; any answer but Yes sends nothing.
    if (state == 1 && MonitorBox(env, TextNo(kAskNormalRecording), TextNo(kInfoCaption),
                                 MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) != IDYES)
        return 0;
    const int mode = NvrModeOfState(state);
    // Instances 129 to 254 pass the range test above but find no NVR here, so the result is 0
    // without a message.
    CNcNvrData* nvr = env.center && insId <= 128 ? env.center->GetNvrData(insId) : nullptr;
    IManagerDisp* disp = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRRecord* record = disp ? disp->GetNVRRecord() : nullptr;
    if (!record) return 0;
    const int rc = record->SetChnRecMode30(devId, chn, uint32_t(mode));
    // The NVR call reports success as 0, this function as 1.
    if (rc == 0) return 1;
    NcLogError("(SetActiveChnRecordMode)SetActiveChnRecordMode %d failed.\n", mode);
    const std::string text = env.global ? env.global->GetTxtResource(uint32_t(rc)) : "";
    MonitorBox(env, 0, TextNo(kInfoCaption), MB_OK | MB_ICONWARNING | MB_TASKMODAL, text);
    return 0;
}

bool SetActiveChnRecordMode(CMonitorWndBase* wnd, const TNotifyUI& msg) {
    CMonitorListUI* tree = wnd ? wnd->GetDevTree() : nullptr;
    // The sender sits two levels below the row, so its grandparent is the row.
    CControlUI* row = msg.pSender && msg.pSender->GetParent() ? msg.pSender->GetParent()->GetParent() : nullptr;
    if (!tree || !row || tree->GetItemIndex(row) < 0) return false;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    CMonitorListEncItemUI* item = CMonitorListUI::EncItemOfNode(node);
    const TDevTreeEnv env = wnd->TreeEnv();
    const auto key = uint32_t(node ? node->key : 0);
    // Key 0x08030502 gives instance 3 here, and below device 5 and channel 2; the narrowing casts
    // drop the higher bytes.
    const auto insId = uint16_t(key >> 16 & 0xFF);
    if (!item || !env.center || !env.center->GetNvrData(insId)) return false;
    const std::string icon = item->GetRecordModeIconText();
    // The cycle: normal (381) -> 384 -> 383 -> back to normal after asking.
    struct {
        // Each step holds the picture now shown, the state to request and the picture to show on
        // success. From 381, state 2 is requested and 384 follows.
        int shown, state, next;
    } const steps[] = {{384, 3, 383}, {383, 1, 381}, {381, 2, 384}};
    for (const auto& s : steps) {
        if (icon.find(ResImageText(s.shown)) == std::string::npos) continue;
        if (SetChnRecordMode(env, insId, uint8_t(key >> 8), uint8_t(key), s.state) == 1)
            item->SetRecordModeIcon(ResImageText(s.next));
        // True means that the icon was recognised, even if the mode did not change.
        return true;
    }
    return false;
}
