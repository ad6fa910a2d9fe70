/*
 * Builds 7-byte camera commands and passes them all through one gate. Each sender first resolves
 * the focus camera and its NVR version, fills in the code and parameter bytes, then calls Send,
 * which checks the right, dispatches the record and reports a failure. The version decides the
 * preset limit and the kind of right check. No camera is remembered between calls, so a stop goes
 * to whichever one has the focus when it is sent.
 */
#include "client/liveview/ptz_ctrl.h"

#include <cstring>

#include "client/liveview/ptz_cam_addr.h"

namespace {

constexpr uint16_t kPresetVersion = 5120;
constexpr uint16_t kOnvifValidTimeVersion = 12812;
constexpr uint32_t kStyleWarning = 0x2030;
constexpr uint32_t kStyleTaskModal = 0x2000;
constexpr int kTipSeconds = 8;
const char* const kCaption = "Corvane Desk";

constexpr int kTextNoPtzRight = 257;
constexpr int kTextCaption = 41007;
constexpr int kTextPresetRange = 41601;
constexpr int kTextSendFailed = 41602;
constexpr int kTextMustBe = 41657;
constexpr int kTextHeldByOther = 41658;
constexpr int kTextPresetSaveFailed = 41807;

// These are the pad's direction and zoom codes; its centre, code 5, is left out and so gets no
// valid-time byte.
bool IsOnvifMove(uint8_t c) { return (c >= 1 && c <= 4) || c == 7 || c == 8 || (c >= 131 && c <= 134); }

int MaxPreset(uint16_t version) { return version >= kPresetVersion ? 255 : 16; }

}  // namespace

// Markers beyond the last value stay in the text and surplus values are dropped: "%d: %d~%d" with
// 20, 1 and 16 gives "20: 1~16".
std::string CPTZCtrl::FormatInts(const std::string& pattern, std::initializer_list<int> values) {
    std::string out;
    auto it = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%d") == 0 && it != values.end()) {
            out += std::to_string(*it++);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Callers give up silently when this is false. Instances 0 and 255 and device 0 are refused before
// the version is looked up.
bool CPTZCtrl::Focus(TPtzFocus* focus, uint16_t* version) {
    if (!m_pEnv->GetFocusPanePlayInfo(focus) || focus->wIns == 0 || focus->wIns == 255 || focus->byDev == 0)
        return false;
    return m_pEnv->GetNvrVersion(focus->wIns, version);
}

void CPTZCtrl::Send(ESender sender, const TPtzFocus& focus, uint16_t version, const TPtzCmdBytes& cmd) {
    bool oldNvr = version < kPresetVersion;
    if (sender == S_SET_PRESET) {
        // Here the check shows its own message, so a refusal adds nothing; the other senders check
        // quietly and show a tip instead.
        if (!m_pEnv->CheckChnRight(focus.wIns, focus.byDev, focus.byChn, oldNvr, true)) return;
    } else if (!m_pEnv->CheckChnRight(focus.wIns, focus.byDev, focus.byChn, oldNvr, false)) {
        m_pEnv->ShowInfoTip(m_pEnv->LangText(TextNo(kTextNoPtzRight)), kTipSeconds);
        return;
    }
    const TNcCamAddr cam = PtzCamAddr(focus.byDev, focus.byChn);
    TNcPtzCmd rec;
    static_assert(sizeof rec == 7, "the command record travels as 7 bytes");
    // The bytes are laid over the record as they are, so its fields must keep the order in which
    // the senders fill the array.
    std::memcpy(&rec, cmd.data(), cmd.size());
    int rc = m_pEnv->CamCtrl(focus.wIns, cam, rec, sender == S_CMD || sender == S_DELETE);
    if (rc == 0 || sender == S_STOP) return;
    const CTextNo text = sender == S_SET_PRESET ? TextNo(kTextPresetSaveFailed) : TextNo(kTextSendFailed);
    m_pEnv->ShowBox(m_pEnv->LangText(TextNo(kTextCaption)), m_pEnv->LangText(text), kStyleWarning);
}

void CPTZCtrl::SendPtzCmd(uint8_t code, const int32_t* params) {
    TPtzFocus focus;
    uint16_t version = 0;
    if (!Focus(&focus, &version)) return;
    bool onvif = m_pEnv->DeviceTypeText(focus.wIns, focus.byDev) == "ONVIF";
    uint8_t speed = m_pEnv->PtzSpeed();
    TPtzCmdBytes cmd{code};
    // Null params read as zeros. Otherwise the caller's array must hold as many values as the code
    // reads: one for 15, two for 45, four for 46 and 47.
    auto param = [params](int i) { return params ? params[i] : 0; };
    switch (code) {
        case 15: {
            int n = param(0);
            int max = MaxPreset(version);
            if (n > max) {
                m_pEnv->ShowBox(kCaption, FormatInts(m_pEnv->LangText(TextNo(kTextPresetRange)), {n, 1, max}),
                                kStyleTaskModal);
                return;
            }
            cmd[1] = (uint8_t)n;
            break;
        }
        case 45:
            cmd[1] = (uint8_t)param(0);
            cmd[2] = (uint8_t)param(1);
            break;
        case 46:
        case 47:
            cmd[1] = (uint8_t)param(0);
            cmd[2] = (uint8_t)param(1);
            // Two corners become a corner and a size: 10, 20, 50, 80 is sent as 10, 20, 40, 60.
            cmd[3] = (uint8_t)(param(2) - param(0));
            cmd[4] = (uint8_t)(param(3) - param(1));
            break;
        default:
            cmd[1] = cmd[2] = speed;
            if (code != 10 && code != 11 && version >= kOnvifValidTimeVersion && onvif && IsOnvifMove(code))
                cmd[3] = (uint8_t)m_pEnv->PanelValidTime();
            break;
    }
    Send(S_CMD, focus, version, cmd);
}

void CPTZCtrl::SendPtzStop(uint8_t code) {
    TPtzFocus focus;
    uint16_t version = 0;
    if (!Focus(&focus, &version)) return;
    TPtzCmdBytes cmd{code};
    if (code != 9 && code != 12 && code != 13) cmd[1] = cmd[2] = m_pEnv->PtzSpeed();
    Send(S_STOP, focus, version, cmd);
}

void CPTZCtrl::SetPreset(int n) {
    TPtzFocus focus;
    uint16_t version = 0;
    if (!Focus(&focus, &version)) return;
    int max = MaxPreset(version);
    if (n > max) {
        std::string text =
            std::to_string(n) + m_pEnv->LangText(TextNo(kTextMustBe)) + "(1~" + std::to_string(max) + ")";
        m_pEnv->ShowBox(kCaption, text, kStyleTaskModal);
        return;
    }
    TPtzCmdBytes cmd{14, (uint8_t)n};
    Send(S_SET_PRESET, focus, version, cmd);
}

void CPTZCtrl::DeletePreset(const uint8_t* first, const uint8_t* second) {
    TPtzFocus focus;
    uint16_t version = 0;
    if (!Focus(&focus, &version)) return;
    TPtzCmdBytes cmd{59};
    // Without a first byte, the speed fills both places and second is ignored.
    if (first) {
        cmd[1] = *first;
        cmd[2] = second ? *second : 0;
    } else {
        cmd[1] = cmd[2] = m_pEnv->PtzSpeed();
    }
    Send(S_DELETE, focus, version, cmd);
}

void OnCamComResult(IPtzEnv* env, uint32_t error) {
    // Any result other than these two, success included, takes down the tip.
    if (error == 52004)
        env->ShowInfoTip(env->LangText(TextNo(kTextHeldByOther)), kTipSeconds);
    else if (error == 42128)
        env->ShowInfoTip(env->ErrorText(42128), kTipSeconds);
    else
        env->HideInfoTip();
}
