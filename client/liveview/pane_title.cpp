// The pane's title text and tool buttons, its arrow-key PTZ and the environment-sensor
// series of its channel.
#include <ctime>
#include <cstdio>
#include <cstring>

#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/liveview/pane_controls.h"
#include "client/liveview/pane_loss_watch.h"
#include "client/liveview/pane_mouse_ptz.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Upper limit for each of the five sensor series; when it is reached, the oldest sample makes room
// for the new one.
constexpr size_t kSensorSamples = 720;
// Buttons of a viewing pane.
const char* const kViewButtons[] = {
    "monitor_pane_tool_setting",           "monitor_pane_tool_sharpness", "monitor_pane_tool_click_stretch",
    "monitor_pane_tool_local_grab",        "monitor_pane_tool_info",      "monitor_pane_tool_local_record",
    "monitor_pane_tool_intelligent_alarm", "monitor_pane_tool_volumn",    "monitor_pane_tool_eptz",
};

// The text added to the name of a pane that does not view, by its browse result.
CTextNo ResultText(uint16_t result) {
    // Results not listed give an empty text number. UpdateTitle uses the returned value as its
    // condition, so those results add nothing to the name.
    switch (result) {
        case BROWSE_NO_RIGHT: return TextNo(178);
        case BROWSE_LOW_MEMORY: return TextNo(179);
        case 27: return TextNo(377);
        case BROWSE_PORT_IN_USE: return TextNo(335);
        default: return CTextNo();
    }
}

// A control of the pane's own tree by name (the pane may not sit in a window yet).
CControlUI* FindNamed(CControlUI* c, const char* name) {
    // Searches depth first, the control itself before its children, and returns the first match.
    // Of two controls with the same name the earlier one in the tree is found. A control without
    // the container interface gives a null box and ends its branch.
    if (!c) return nullptr;
    if (c->GetName() == name) return c;
    auto* box = static_cast<IContainerUI*>(c->GetInterface(DUI_CTR_ICONTAINER));
    for (int i = 0; box && i < box->GetCount(); i++)
        if (CControlUI* hit = FindNamed(box->GetItemAt(i), name)) return hit;
    return nullptr;
}

}  // namespace

CControlUI* CMonitorBodyPaneUI::FindPaneControl(const char* name) { return FindNamed(this, name); }

// Composes the title from the pane's state, then brings the title bar, the buttons and the float
// windows in line with it. It reads the state anew each time, so callers must change nState,
// wResult or byMinor first. For a channel "Gate" that is online but without the right, on major,
// it gives "Gate", text 178 in brackets, then text 63 in brackets.
void CMonitorBodyPaneUI::UpdateTitle(const char* text) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info) return;
    const bool viewing = info->nState == PANE_VIEWING;
    std::string title;
    const uint16_t ins = info->wNvrInsId;
    // The caller's text counts only together with the over-limit result; with another result it is
    // ignored and the title is composed as usual.
    if (text && info->wResult == BROWSE_DEVICE_OVER_LIMIT) {
        title = text;
    } else if (ins != PANE_NO_INSTANCE && m_pEnv->NvrExists(ins)) {
        // Without the NVR's cached data the channel name can't be looked up, so the NVR name with
        // a note stands in, and no stream is shown.
        if (!m_pEnv->HasDataCache(ins)) {
            title = m_pEnv->NvrName(ins) + m_pEnv->LangText(TextNo(123));
        } else {
            const std::string chn = m_pEnv->ChnDisplayName(ins, info->byDevId, info->byChnId);
            if (chn.empty()) {
                title = m_pEnv->NvrName(ins) + m_pEnv->LangText(TextNo(121));
                // The channel has no name any more, so the last picture is cleared along with it.
                if (viewing && m_pPlayWnd) m_pPlayWnd->ClearWindow();
            } else {
                title = chn;
                // The extra note is for panes that don't view. Offline comes before the browse
                // result, so only one of the two is added.
                if (!viewing && m_pEnv->DvsInList(ins, info->byDevId)) {
                    if (!m_pEnv->IsDvsOnline(ins, info->byDevId))
                        title += m_pEnv->LangText(TextNo(122));
                    else if (CTextNo t = ResultText(info->wResult))
                        title += "(" + m_pEnv->LangText(t) + ")";
                }
            }
            // Added whether or not a channel name was found: text 64 for minor, 63 for major.
            title += "(" + m_pEnv->LangText(info->byMinor ? TextNo(64) : TextNo(63)) + ")";
        }
    } else if (info->wNvrLocalId) {
        // The pane has no live instance but still remembers a local id. If that id resolves and
        // the NVR is not in state 4, its name is shown with the same note as for missing data.
        const int other = m_pEnv->NvrInsOfLocalId(info->wNvrLocalId);
        if (other >= 0 && m_pEnv->ConnectState((uint16_t)other) != 4)
            title = m_pEnv->NvrName((uint16_t)other) + m_pEnv->LangText(TextNo(123));
    }
    const uint16_t r = info->wResult;
    // Results that are not errors, or that are ordinary and known states of a pane, are kept out
    // of the error log.
    if (r != BROWSE_OK && r != BROWSE_NO_RIGHT && r != BROWSE_DEVICE_OFFLINE && r != BROWSE_DEVICE_OVER_LIMIT) {
        const bool known = ins != PANE_NO_INSTANCE && m_pEnv->NvrExists(ins);
        NcLogInfo("Browser Error:NvrName = %s, DevID = %d, ChnID = %d, Major = %s, ErrorCode = %d, Titlr = %s\n",
                  known ? m_pEnv->NvrName(ins).c_str() : "Unknown", info->byDevId, info->byChnId,
                  info->byMinor ? "false" : "true", r, title.c_str());
    }
    // A single blank stands for "no title". The tooltip code compares with exactly this blank to
    // show no tip.
    if (title.empty()) title = " ";
    m_strTitle = title;

    auto set = [this](const char* name, bool visible) {
        if (CControlUI* c = FindPaneControl(name)) c->SetVisible(visible);
    };
    if (CControlUI* c = FindPaneControl("PaneIndex")) {
        char num[16];
        // Panes count from 0 inside and from 1 on the screen, so index 0 shows "1".
        snprintf(num, sizeof num, "%d", m_nPaneIndex + 1);
        c->SetText(num);
    }
    if (CControlUI* c = FindPaneControl("PaneTitle")) {
        c->SetText(m_strTitle.c_str());
        c->SetToolTip(m_strTitle == " " ? "" : m_strTitle.c_str());
    }
    // All buttons in the list follow the viewing state; the call button needs audio to be open as
    // well, and the volume slider hides while muted.
    for (const char* b : kViewButtons) set(b, viewing);
    set("monitor_pane_tool_call", viewing && !m_pEnv->AudioClosed());
    set("monitor_pane_tool_Chart", false);
    // A missing play window counts as not calling, so the button then offers to start a call.
    const bool calling = m_pPlayWnd && m_pPlayWnd->IsCalling();
    if (CControlUI* call = FindPaneControl("monitor_pane_tool_call")) {
        SetPaneButtonActive(call, calling);
        call->SetToolTip(m_pEnv->LangText(calling ? TextNo(314) : TextNo(313)).c_str());
    }
    set("monitor_pane_tool_volumn_slider", viewing && !(m_pPlayWnd && m_pPlayWnd->IsMuted()));
    // Comes after m_strTitle and the controls are set, so the float title is refreshed with the
    // new state. The float toolbar is refreshed by the call below.
    if (m_pFloatTitle) m_pFloatTitle->Refresh();
    RefreshLocalRecordButton();
}

// Shows a given text without looking at the pane's state. It lasts until the next UpdateTitle,
// which composes the title again.
void CMonitorBodyPaneUI::ShowTitleText(const std::string& text) {
    m_strTitle = text.empty() ? " " : text;
    if (CControlUI* c = FindPaneControl("PaneTitle")) {
        c->SetText(m_strTitle.c_str());
        c->SetToolTip(m_strTitle == " " ? "" : m_strTitle.c_str());
    }
    if (m_pFloatTitle) m_pFloatTitle->Refresh();
}

// Sets look and tooltip from the real recording state, so it can be called after any change. The
// float toolbar is refreshed even if the fixed button is not found.
void CMonitorBodyPaneUI::RefreshLocalRecordButton() {
    const bool recording = IsLocalRecording();
    if (CControlUI* rec = FindPaneControl("monitor_pane_tool_local_record")) {
        SetPaneButtonActive(rec, recording);
        rec->SetToolTip(m_pEnv->LangText(recording ? TextNo(288) : TextNo(287)).c_str());
    }
    if (m_pFloatToolbar) m_pFloatToolbar->Refresh();
}

// True hides both bars, false shows them. When they are shown again, their looks are read anew, as
// the state may have changed meanwhile through the float toolbar.
void CMonitorBodyPaneUI::ShowTitleBars(bool hide) {
    for (const char* bar : {"MonitorBodyPaneTitle", "MonitorBodyPaneToolbar"})
        if (CControlUI* c = FindPaneControl(bar)) c->SetVisible(!hide);
    if (!hide) RefreshFixedBarLooks();
}

// Turns arrow keys into PTZ commands: key down sends the direction, key up sends code 6 whichever
// arrow was released. Windows repeats WM_KEYDOWN while a key is held, so the direction is then
// sent repeatedly. Other keys send nothing.
void CMonitorBodyPaneUI::KeyboardPtzCtrl(UINT msg, WPARAM key, CPanePtzSender* sender) {
    if (!sender) return;
    const bool playing = m_pPlayWnd && m_pPlayWnd->IsPlaying();
    uint8_t code = 0;
    switch (key) {
        case VK_LEFT: code = 3; break;
        case VK_UP: code = 1; break;
        case VK_RIGHT: code = 4; break;
        case VK_DOWN: code = 2; break;
        default: return;
    }
    if (msg == WM_KEYDOWN)
        sender->PtzControl(playing, code, nullptr);
    else if (msg == WM_KEYUP)
        sender->PtzControl(playing, 6, nullptr);
}

// Acts on the verdict of the loss watch. NOTIFY tells the play window and clears the device's view
// flag; REDUCE sends a request for this one channel to the NVR.
void CMonitorBodyPaneUI::OnLossVerdict(int verdict, uint32_t dLost) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info || !m_pPlayWnd || !m_pEnv->NvrExists(info->wNvrInsId)) return;
    const uint16_t ins = info->wNvrInsId;
    // Depends on the stream shown and the NVR version, so it is worked out anew for each verdict.
    const bool asks = CPaneLossWatch::Asks(info->byMinor == 0, m_pEnv->NvrVersion(ins));
    if (verdict == CPaneLossWatch::NOTIFY) {
        if (asks) {
            NcLogInfo("%d ms丢失的视频帧数: %d，通知降帧\n", 1000, (int)dLost);
            m_pPlayWnd->ReductionDue();
        }
        // Done even when the pane does not ask for a reduction; only the notice to the play window
        // depends on that.
        m_pEnv->ClearViewFlag(ins, info->byDevId);
        return;
    }
    // A request goes out only if the pane asks for it and the NVR supports it.
    if (verdict != CPaneLossWatch::REDUCE || !asks || !m_pEnv->NvrReducesVideoRate(ins)) return;
    NcLogInfo("%ds丢失的视频帧数: %d，发送降帧请求\n", 1000, (int)dLost);
    TNcChnEntry chn;
    chn.tDevNo.byDevId = info->byDevId;
    chn.tDevNo.byDevType = 2;
    chn.bValid = 1;
    chn.byChnIdx = info->byChnId;
    m_pEnv->ReduceVideoRate(ins, chn);
}

// Decodes one sensor packet, adds a sample to each series and refreshes the overlay text. Packets
// for panes that don't view are dropped.
void CMonitorBodyPaneUI::OnSensorData(const uint8_t* b, size_t len) {
    // The highest byte read is b[50], so at least 51 bytes are needed.
    if (!m_pInfo || m_pInfo->nState != PANE_VIEWING || !b || len < 51) return;
    // Two-byte values have the high byte first: 9 and 196 make 2500, shown as 25.00 degrees.
    // Humidity is a whole part and hundredths, so 45 and 50 give 45.5. The order here is the index
    // order of m_aSensor and of the labels in SensorLines, not the byte order of the packet.
    const float values[5] = {
        (float)((b[41] * 256 + b[42]) / 100.0),   // temperature
        (float)(b[43] + b[44] / 100.0),           // humidity
        (float)(b[47] * 256 + b[48]),             // PM2.5
        (float)(b[45] * 256 + b[46]),             // CO
        (float)((b[49] * 256 + b[50]) / 1000.0),  // HCHO
    };
    // Taken once, so the five samples of a packet carry the same time.
    const int64_t now = (int64_t)time(nullptr);
    for (int k = 0; k < 5; k++) {
        std::vector<TSensorSample>& s = m_aSensor[k];
        if (s.size() >= kSensorSamples) s.erase(s.begin());
        s.push_back(TSensorSample{now, values[k]});
    }
    // The series are kept even without a play window; only the overlay needs one.
    if (!m_pPlayWnd) return;
    m_pPlayWnd->SetSensorText(SensorLines());
    if (!m_pPlayWnd->SensorOverlayOn()) m_pPlayWnd->SetSensorOverlay(true);
}

// Builds the overlay lines from the newest sample of each series that belongs to the device.
// Device 1 gives up to two lines, devices 2 to 4 one each, and other numbers none.
std::vector<std::string> CMonitorBodyPaneUI::SensorLines() const {
    // The values a device shows, by its number: 1 temperature and humidity, 2 PM2.5, 3 CO,
    // 4 HCHO.
    static const std::vector<int> kShown[5] = {{}, {0, 1}, {2}, {3}, {4}};
    std::vector<std::string> lines;
    const int dev = m_pInfo ? m_pInfo->byDevId : 0;
    if (dev < 1 || dev > 4) return lines;
    for (int k : kShown[dev]) {
        if (m_aSensor[k].empty()) continue;
        char value[32];
        // HCHO arrives in thousandths and gets three places, so 80 shows as 0.080; the other
        // values get two.
        std::snprintf(value, sizeof value, k == 4 ? "%0.3f" : "%0.2f", (double)m_aSensor[k].back().value);
        lines.push_back(m_pEnv->LangText(TextNoIn(412, 416, k)) + value);
    }
    return lines;
}
