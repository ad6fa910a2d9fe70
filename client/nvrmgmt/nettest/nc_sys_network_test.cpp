/*
 * Drives a ping test that the NVR carries out: the window collects target, probe count and
 * time-out in m_tReq, sends the start and the stop through Ask, and shows what comes back as
 * window messages. InitWindow registers the window with the dispatchers so that those messages
 * arrive, and OnPreClose takes it off again. m_bRunning is raised before the start goes out and
 * falls with a refused start, an accepted stop, the statistics or a lost connection. The begin
 * button's text goes along with it, 30060 offering the start and 30061 the stop, and OnBeginDetect
 * reads that text to choose between them.
 */
#include "client/nvrmgmt/nettest/nc_sys_network_test.h"

#include "client/core/nc_global.h"

#include <arpa/inet.h>

#include <cstring>

#include "client/uikit/lang_str.h"
#include "client/nvrmgmt/admin/manager_wnd.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kAddr[] = "AddrSelect", kInput[] = "InputIPAddr", kUseInput[] = "UseInputAddr", kTimes[] = "DetTimes",
               kOut[] = "OutSec", kBegin[] = "BeginDetect", kResult[] = "DetectResult", kArrive[] = "ArriveTimes",
               kOutTimes[] = "OutTimes";
constexpr int kRowHeight = 21;
constexpr WPARAM kClosed = 1;

}  // namespace

CNcSysNetWorkTest::CNcSysNetWorkTest(TNcNetTestEnv env, uint8_t insId) : m_env(std::move(env)), m_byInsId(insId) {
    On(uinotify::kBnClick, kBegin, [this](TNotifyUI&) { OnBeginDetect(); });
    On(uinotify::kBnClick, kUseInput, [this](TNotifyUI&) {
        ApplyAddressMode();
        ShowChannelTip();
    });
    On(uinotify::kCbnItemselect, kAddr, [this](TNotifyUI&) {
        SetTargetFromChannel();
        ShowChannelTip();
    });
    On(uinotify::kBnClick, "NcNetTestClosebtn", [this](TNotifyUI&) { CloseWindow(); });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { CloseWindow(); });
    On(uinotify::kKillfocus, kTimes, [this](TNotifyUI&) { ReadCounts(); });
    On(uinotify::kKillfocus, kOut, [this](TNotifyUI&) { ReadCounts(); });
    On(uinotify::kCtrlnTimer, kBegin, [this](TNotifyUI& m) {
        if (m.wParam != kTimerRearm) return;
        if (CControlUI* b = m_PaintManager.FindControl(kBegin)) {
            b->SetEnabled(true);
            m_PaintManager.KillTimer(b, kTimerRearm);
        }
    });
}

INVRDisp* CNcSysNetWorkTest::Disp() {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    return m ? m->GetNVRDisp() : nullptr;
}

void CNcSysNetWorkTest::Message(const std::string& text, CTextNo caption, UINT style) {
    if (m_env.message)
        m_env.message(text, caption.Number(), style);
    else
        ShowMessage(text.c_str(), LangStrOf(caption), style);
}

// The manager is remembered at registration, and the removal goes to that same one whatever
// m_env.manager would return by then. Without a remembered manager the removal does nothing, so a
// repeated one has no effect.
void CNcSysNetWorkTest::Register(bool on) {
    IManagerDisp* m = on ? (m_env.manager ? m_env.manager() : nullptr) : m_pRegManager;
    if (!m) return;
    SetDispatchersWnd(m_hWnd, on, m, m->GetNVRDisp());
    m_pRegManager = on ? m : nullptr;
}

void CNcSysNetWorkTest::InitWindow() {
    Register(true);
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (auto* combo = Ctl<CComboUI>(kAddr); combo && lib) {
        combo->RemoveAll();
        m_vChannelDevs.clear();
        // The highest number is included, and the bound of 256 keeps the cast below from wrapping:
        // 256 would ask for channel 0 again.
        const int last = lib->GetMaxChnNum();
        for (int n = 0; n <= last && n < 256; n++) {
            uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
            if (lib->GetEncChnByNo(uint8_t(n), rec) != 1) continue;
            // The channel's display name: its two-digit number, then its name.
            const std::string name = CNcGlobal::GetChnDisplayName(rec);
            auto* item = new CListLabelElementUI;
            item->SetText(("<i ecr_enc_src_item_icon.png> " + name).c_str());
            item->SetUserData(name.c_str());
            item->SetFixedHeight(kRowHeight);
            combo->Add(item);
            // Pushed together with its row, so that index i here stays the device of row i;
            // SetTargetFromChannel relies on it.
            m_vChannelDevs.push_back(rec[0]);
        }
        // With no row to select, as when no channel has a record, the window starts on the typed
        // address.
        if (!combo->SelectItem(0))
            if (auto* use = Ctl<CCheckButtonUI>(kUseInput)) use->SetCheck(true);
    }
    if (auto* ip = Ctl<CDuiIPAddress>(kInput); ip && lib) {
        const uint32_t a = lib->GetNvrIp();  // network order
        const auto* b = reinterpret_cast<const uint8_t*>(&a);
        ip->SetIP(b[0], b[1], b[2], b[3]);
    }
    // These come last, since the mode depends on the filled list and the check button, and the
    // tool-tip on whether the mode left the list enabled.
    ApplyAddressMode();
    ShowChannelTip();
    ReadCounts();
}

// The address list's tool-tip names the chosen channel while the list is in use.
void CNcSysNetWorkTest::ShowChannelTip() {
    auto* combo = Ctl<CComboUI>(kAddr);
    if (!combo) return;
    CControlUI* item = combo->IsEnabled() && combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    combo->SetToolTip(item ? item->GetUserData().GetData() : "");
}

void CNcSysNetWorkTest::ApplyAddressMode() {
    auto* use = Ctl<CCheckButtonUI>(kUseInput);
    const bool typed = use && use->GetCheck();
    if (CControlUI* ip = m_PaintManager.FindControl(kInput)) ip->SetEnabled(typed);
    if (CControlUI* combo = m_PaintManager.FindControl(kAddr)) combo->SetEnabled(!typed);
    if (typed) {
        auto* ip = Ctl<CDuiIPAddress>(kInput);
        if (ip && ip->GetIP()) m_tReq.target = htonl(ip->GetIP());
    } else {
        SetTargetFromChannel();
    }
}

// The chosen row's own channel gives the device: the rows skip the numbers without a camera,
// so a row's place is not its channel's number.
void CNcSysNetWorkTest::SetTargetFromChannel() {
    auto* combo = Ctl<CComboUI>(kAddr);
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    const int sel = combo ? combo->GetCurSel() : -1;
    if (sel < 0 || size_t(sel) >= m_vChannelDevs.size() || !lib) return;
    TDevInfo dev;
    if (lib->GetDvsBaseInfo(m_vChannelDevs[size_t(sel)], &dev) != 1) return;
    m_tReq.target = dev.dwIpAddr;
    NcLogDebug("SetPingIp = %d\n", int(m_tReq.target));
}

void CNcSysNetWorkTest::ReadCounts() {
    const uint32_t times = ClampPingValue(TextOf(kTimes)), out = ClampPingValue(TextOf(kOut));
    // The bounded values go back into the edits, so the user sees what is sent: 300 turns into
    // 254, an empty edit into 1. The upper bound also makes the count fit its single byte.
    SetTextOf(kTimes, std::to_string(times).c_str());
    SetTextOf(kOut, std::to_string(out).c_str());
    m_tReq.count = uint8_t(times);
    m_tReq.timeout = out;
}

void CNcSysNetWorkTest::OnBeginDetect() {
    ReadCounts();
    auto* combo = Ctl<CComboUI>(kAddr);
    auto* use = Ctl<CCheckButtonUI>(kUseInput);
    if (combo && combo->GetCount() == 0 && use) use->SetCheck(true);
    // Both must agree for a start; in any other state the press goes on to the stop at the end.
    if (!m_bRunning && TextOf(kBegin) == LangStr(30060)) {
        if (use && use->GetCheck()) {
            auto* ip = Ctl<CDuiIPAddress>(kInput);
            // The control holds the first number in its high byte; the request in network order.
            const uint32_t addr = ip ? htonl(ip->GetIP()) : 0;
            if (addr == 0) return Message(LangStr(38102));
            if (!IsHostAddress(addr)) {
                Message(LangStr(61972), kWarningCaption, kWarningStyle);
                if (ip) ip->SetFocus();
                SetTextOf(kBegin, LangStr(30060));
                return;
            }
            m_tReq.target = addr;
        } else {
            SetTargetFromChannel();
        }
        SetTextOf(kBegin, LangStr(30061));
        m_dwProbes = 0;
        if (auto* list = Ctl<CListUI>(kResult)) list->RemoveAll();
        // The probes' notices come through the NVR dispatcher: the window is on its list again
        // (a second registration of a window it holds changes nothing).
        SetDispatchersWnd(m_hWnd, true, Disp());
        // The probes' notices may come before the start's answer is handed over: they are
        // taken from now on.
        m_bRunning = true;
        Ask(true, [this](int rc) {
            if (rc == 0) return;
            m_bRunning = false;
            SetTextOf(kBegin, LangStr(30060));
            Refused(rc);
        });
        return;
    }
    // The button offers the start as soon as the stop is asked; a refusal puts 30061 back and
    // leaves m_bRunning set, so the next press asks for the stop again.
    SetTextOf(kBegin, LangStr(30060));
    Ask(false, [this](int rc) {
        if (rc == 0) {
            m_bRunning = false;
            return;
        }
        SetTextOf(kBegin, LangStr(30061));
        Refused(rc);
    });
}

// The start and the stop wait for the NVR's answer, which may take its whole time-out.
void CNcSysNetWorkTest::Ask(bool start, std::function<void(int rc)> answered) {
    INVRDisp* d = Disp();
    if (!d) return answered(-1);
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(m_byInsId);
    // The request is turned to bytes here on the window thread, so the waiting call works on its
    // own copy and not on m_tReq, which the edits can change.
    const std::vector<uint8_t> body = m_tReq.Bytes();
    const bool asked = m_pAsker->Ask([this, d, body, start, answered]() -> CNvrAsker::Answer {
        const int rc = start ? d->PingDecet(body.data(), uint32_t(body.size()))
                             : d->StopPingDecet(body.data(), uint32_t(body.size()));
        return [this, rc, answered] {
            // Input comes back before the result is handled, because answered may show a box or
            // close the window.
            if (!Busy()) ::EnableWindow(m_hWnd, TRUE);
            answered(rc);
        };
    });
    // The window is disabled only after the asker has taken the request; otherwise no answer would
    // come to enable it again.
    if (!asked) return answered(-1);
    ::EnableWindow(m_hWnd, FALSE);
}

// The -1 of a request that could not be made goes to errorText as 4294967295; without errorText
// the message is empty.
void CNcSysNetWorkTest::Refused(int rc) { Message(m_env.errorText ? m_env.errorText(uint32_t(rc)) : std::string()); }

void CNcSysNetWorkTest::OnPingResult(const uint8_t* rec) {
    // A null record parses to zeros, whose reply of 0 makes ProbeLine write a time-out.
    const TPingResult r = ParsePingResult(rec, rec ? kPingResultLen : 0);
    // Counted even when no test runs, though such a late probe is not listed; the next start sets
    // the number back to 0.
    ++m_dwProbes;
    if (!m_bRunning) return;
    const std::string line = ProbeLine(m_dwProbes, r, [](CTextNo n) { return std::string(LangStrOf(n)); });
    if (auto* list = Ctl<CListUI>(kResult)) {
        auto* row = new CListLabelElementUI;
        row->SetText(line.c_str());
        row->SetFixedHeight(kRowHeight);
        list->Add(row);
    }
}

void CNcSysNetWorkTest::OnPingStat(const uint8_t* rec) {
    uint32_t reachable = 0, timeouts = 0;
    if (rec) {
        std::memcpy(&reachable, rec, 4);
        std::memcpy(&timeouts, rec + 4, 4);
    }
    // Counts that do not fit the one-byte probe count are not the NVR's: the counts its cache
    // kept from the statistics notice stand in for both.
    if (reachable > kPingMax || timeouts > kPingMax) {
        if (CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr) lib->GetPingStat(&reachable, &timeouts);
    }
    SetTextOf(kOutTimes, std::to_string(timeouts).c_str());
    SetTextOf(kArrive, std::to_string(reachable).c_str());
    SetTextOf(kBegin, LangStr(30060));
    if (CControlUI* b = m_PaintManager.FindControl(kBegin)) {
        // The button stays disabled for kRearmMs, one second, until the timer handler set up in
        // the constructor enables it and ends the timer.
        b->SetEnabled(false);
        m_PaintManager.SetTimer(b, kTimerRearm, kRearmMs);
    }
    m_bRunning = false;
}

void CNcSysNetWorkTest::CloseWindow() {
    if (!m_bRunning) return CloseWith(kClosed);
    // A test under way is stopped first; the window closes with the stop's answer.
    Ask(false, [this](int rc) {
        // A refused stop is told but does not keep the window open.
        if (rc != 0) Refused(rc);
        m_bRunning = false;
        CloseWith(kClosed);
    });
}

void CNcSysNetWorkTest::OnNvrDisconnected(uint8_t insId) {
    // Another NVR's loss does not concern this test. For its own NVR no stop is asked, as there is
    // no connection to carry it.
    if (insId != m_byInsId) return;
    m_bRunning = false;
    CloseWith(kClosed);
}

bool CNcSysNetWorkTest::OnPreClose() {
    Register(false);
    return true;
}

void CNcSysNetWorkTest::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_env.closed) m_env.closed();
}

// A new language empties the probe lines of the old one; the button names what it does now
// (a finished test is not stopped again).
LRESULT CNcSysNetWorkTest::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    auto* list = Ctl<CListUI>(kResult);
    if (list && list->GetCount() > 0) {
        SetTextOf(kBegin, m_bRunning ? LangStr(30061) : LangStr(30060));
        list->RemoveAll();
    }
    return r;
}

LRESULT CNcSysNetWorkTest::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The NVR's connection is gone: the window closes (the manager dispatcher tells it).
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ((wParam >> 16) & 0xFF) == m_byInsId) {
        // The instance number sits in bits 16 to 23 of wParam: 0x00030000 means instance 3.
        OnNvrDisconnected(m_byInsId);
        return 0;
    }
    // For the ping notices lParam points to the record, and a low word of wParam other than 0
    // marks a failure, for which the record is not read.
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    if (uMsg == WM_NCLIB_PING_DEC_NTY) {
        OnPingResult(LOWORD(wParam) == 0 ? rec : nullptr);
        return 0;
    }
    if (uMsg == WM_NCLIB_PING_DEC_STAT_NTY) {
        OnPingStat(LOWORD(wParam) == 0 ? rec : nullptr);
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
