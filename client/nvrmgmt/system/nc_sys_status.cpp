/*
 * Fills a window with one NVR's status, hardware, model and P2P data, and keeps the status fields
 * current on a timer. InitWindow registers the window for the NVR's events, then fills the P2P
 * part and the status part, and a failure in the first does not stop the second. The manager and
 * the library come from hooks called at each use, so most steps test for null first. Closing runs
 * through OnDestroy, which stops the timer and the registration, and ends in OnFinalMessage, which
 * tells the opener.
 */
#include "client/nvrmgmt/system/nc_sys_status.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/nvrmgmt/system/nvr_show_pic_ctrl.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/multi_line_label.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nvr_type_tests.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// The three From limits used for display and P2P include their own value, while kFtpSwitchAbove
// does not: version 12838 has no switch and 12839 has.
constexpr uint16_t kHardwareFrom = 12811, kRawVersionFrom = 12826, kP2PFrom = 12831, kP2PSecondFrom = 12839,
                   kFtpSwitchAbove = 12838;
constexpr uint8_t kConfigVer = 8, kFtpSwitch = 64, kSwitchOn = 2, kSwitchOff = 3;
constexpr size_t kModelCodeAt = 20;
constexpr WPARAM kClosed = 1;

// The lowest byte comes first, so 01 02 00 00 gives 0x0201, or 513. Each byte is widened before
// its shift, which keeps a top byte of 0x80 or more out of a signed int's sign bit.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

CNcSysStatus::CNcSysStatus(TNcSysStatusEnv env, uint8_t insId) : m_env(std::move(env)), m_byInsId(insId) {
    // Both buttons take back the kSwitchOn that InitStatus sent, and do so before closing, while
    // the window still works with its NVR.
    On(uinotify::kBnClick, "NcSysStatusClosebtn", [this](TNotifyUI&) {
        if (FtpSwitchNvr()) SetFtpSwitch(kSwitchOff);
        CloseWith(kClosed);
    });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) {
        if (FtpSwitchNvr()) SetFtpSwitch(kSwitchOff);
        CloseWith(kClosed);
    });
}

// strcasecmp must not get a null name, so that case goes to the base class. ShowQrBmp looks its
// control up by the picture type made here and draws nothing if the type differs.
CControlUI* CNcSysStatus::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "ShowPicCtrl") == 0) return new CNvrShowPicCtrlUI;
    if (pstrClass && strcasecmp(pstrClass, "MultiLineLabel") == 0) return new CMultiLineLabelUI;
    return CDialogBase::CreateControl(pstrClass);
}

// With no library the version is 0, which is below each limit, so the version-dependent parts stay
// off.
uint16_t CNcSysStatus::Version() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    return lib ? lib->GetNvrVersion() : 0;
}

bool CNcSysStatus::SetE() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    return lib && NvrTypeTest(kNvrTest_IsNvrClass49, lib->GetNvrType(), lib->GetNvrVersion()) != 0;
}

bool CNcSysStatus::FtpSwitchNvr() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (!lib || lib->GetNvrVersion() <= kFtpSwitchAbove) return false;
    return NvrTypeTest(kNvrTest_IsLargeNvrA, lib->GetNvrType(), 0) ||
           NvrTypeTest(kNvrTest_IsLargeNvrB, lib->GetNvrType(), 0);
}

void CNcSysStatus::SetFtpSwitch(uint8_t value) {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    if (INVRDisp* d = m ? m->GetNVRDisp() : nullptr) d->SetSystemParam(kFtpSwitch, &value, 1);
}

// Unregistering uses the manager remembered at registration rather than asking the hook, which may
// by then return another one or null. A second call with false finds null and does nothing.
void CNcSysStatus::Register(bool on) {
    IManagerDisp* m = on ? (m_env.manager ? m_env.manager() : nullptr) : m_pRegManager;
    if (!m) return;
    // The cast gives null both for a missing dispatcher and for one that takes no event window,
    // and the loop skips either.
    for (IDispEvent* ev : {dynamic_cast<IDispEvent*>(m), dynamic_cast<IDispEvent*>(m->GetNVRDisp()),
                           dynamic_cast<IDispEvent*>(m->GetPicDisp())})
        if (ev) on ? ev->SetWnd(uintptr_t(m_hWnd)) : ev->UnSetWnd(uintptr_t(m_hWnd));
    m_pRegManager = on ? m : nullptr;
}

void CNcSysStatus::InitWindow() {
    // InitP2P and InitStatus call the manager hook without testing that it is set, so they rely on
    // this check.
    if (!(m_env.manager && m_env.manager())) return;
    Register(true);
    InitP2P();
    InitStatus();
}

// Both layouts are hidden first, so an early return for an old version or a missing dispatcher
// leaves neither on show. Version 12835 is at least 12831 but below 12839, so it gets ver1 and the
// calls without a size or platform.
void CNcSysStatus::InitP2P() {
    const uint16_t v = Version();
    SetShown("ver1", false);
    SetShown("ver2", false);
    if (v < kP2PFrom) return;
    IManagerDisp* m = m_env.manager();
    INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
    if (!d) return;
    const bool second = v >= kP2PSecondFrom;
    SetShown(second ? "ver2" : "ver1", true);
    // There is room for two records, which the sized call may fill, but only the first is parsed.
    uint8_t rec[2 * kP2PStatusLen] = {};
    const int rc = second ? d->GetNvrQRCode(rec, sizeof rec) : d->GetNvrQRCode(rec);
    TP2PStatus p2p;
    if (rc != 0 || !ParseP2PStatus(rec, kP2PStatusLen, &p2p)) {
        NcLogError("CNcSysStatus: the P2P status could not be read (%d)\n", rc);
        return;
    }
    ShowP2P(p2p, second);
    if (!p2p.enabled) return;
    const uint8_t platform[4] = {};
    const int brc = second ? d->GetNvrQRCodeBMP(platform) : d->GetNvrQRCodeBMP();
    if (brc != 0) {
        NcLogError("CNcSysStatus: the QR code could not be read (%d)\n", brc);
        return;
    }
    // The bitmap request returns just a result code; the picture itself is taken from the library
    // by ShowQrBmp.
    ShowQrBmp(second ? "QBAndroidCodeBMP" : "QBCodeBMP");
}

void CNcSysStatus::ShowP2P(const TP2PStatus& p2p, bool second) {
    // The fourth row exists in the second layout alone; its null entry is skipped in the first.
    // When P2P is off the rows are hidden and their texts left as they were.
    const char* rows[] = {"horICEState", "horRegisterICEID", second ? "horAppleQBCodeBMPTips" : "horQBCodeBMPTips",
                          second ? "horAndroidQBCodeBMPTips" : nullptr};
    for (const char* r : rows)
        if (r) SetShown(r, p2p.enabled);
    if (!p2p.enabled) return;
    m_bOnline = p2p.online;
    SetTextOf("EditICEState", p2p.online ? LangStr(28077) : LangStr(28078));
    SetTextOf("EditRegisterICEID", p2p.iceId.c_str());
}

void CNcSysStatus::ShowQrBmp(const char* control) {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (!lib) return;
    // The bytes are taken into a local and the library's store emptied before decoding, so even a
    // bad bitmap cannot be picked up again by a later call.
    const std::vector<uint8_t> bmp = lib->GetQRCodeBmp();
    lib->SetQRCodeBmp({});
    auto image = std::make_unique<TImageInfo>();
    if (!DecodeNvrBmp(bmp.data(), bmp.size(), image.get())) {
        NcLogError("CNcSysStatus: the QR code of %zu bytes is not a bitmap the window draws\n", bmp.size());
        return;
    }
    if (auto* pic = Ctl<CNvrShowPicCtrlUI>(control)) pic->SetPicture(std::move(image));
}

void CNcSysStatus::InitStatus() {
    IManagerDisp* m = m_env.manager();
    INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
    if (!d) return;
    if (FtpSwitchNvr()) SetFtpSwitch(kSwitchOn);
    uint8_t rec[kNvrStatusLen] = {};
    // A failed read does not end the set-up: the hardware version and model are still tried, and
    // FillStatus then blanks the status fields.
    if (d->GetNvrStatus(rec) != 0 || !ParseNvrStatus(rec, sizeof rec, &m_tStatus)) {
        m_bStatusValid = false;
        NcLogError("CNcSysStatus: the status could not be read\n");
    }
    const uint16_t v = Version();
    if (v < kHardwareFrom) {
        SetShown("HardwareVersionEdit", false);
        SetShown("HardwareVersionLabel", false);
    } else {
        // The extra zeroed byte ends the text even when the version fills all kHardVerLen bytes.
        char hw[kHardVerLen + 1] = {};
        if (d->GetHardwareVersion(hw, kHardVerLen) != 0) {
            NcLogError("CNcSysStatus: the hardware version could not be read\n");
            // Leaving here, or at the device block below, also skips the timer and the first fill,
            // so no refresh follows.
            return;
        }
        SetTextOf("HardwareVersionEdit", hw);
    }
    uint8_t block[kDeviceBlockLen] = {};
    if (d->GetSystemParam(kConfigVer, block, kDeviceBlockLen) != 0) {
        NcLogError("CNcSysStatus: the device block could not be read\n");
        return;
    }
    // The model code is four bytes at offset 20 of the device block. An unknown model, given as an
    // empty name, leaves the field's text alone.
    const std::string model = m_env.modelName ? m_env.modelName(U32(block + kModelCodeAt)) : std::string();
    if (!model.empty()) SetTextOf("DevVersionEdit", model.c_str());
    SetShown("WebVersionLabel", false);
    SetShown("WebVersionEdit", false);
    SetShown("horWebVersion", false);
    ::SetTimer(m_hWnd, kTimerRefresh, kRefreshMs, nullptr);
    FillStatus(true);
}

// The first display and the refreshes differ in the version text. From 12826 on, the first shows
// the NVR's own string, or V1.0 for the class SetE tests, while a refresh shows the release label.
// The blanking is for a failed first read; a refresh gets here only after a good one.
void CNcSysStatus::FillStatus(bool first) {
    const char* fields[] = {"CPUEdit",        "RAMEdit",        "ConnectInternetEdit", "HardwareUsedEdit",
                            "SysVersionEdit", "WebVersionEdit", "IssueDateEdit",       "SerialNumberEdit"};
    if (first && !m_bStatusValid) {
        for (const char* f : fields) SetTextOf(f, "");
        return;
    }
    const TNvrStatus& s = m_tStatus;
    SetTextOf("CPUEdit", std::to_string(s.cpu).c_str());
    SetTextOf("RAMEdit", std::to_string(s.ram).c_str());
    SetTextOf("ConnectInternetEdit", s.internet ? LangStr(38151) : LangStr(38152));
    SetTextOf("HardwareUsedEdit", std::to_string(s.disk).c_str());
    std::string version = ReleaseLabel(ReleaseLabelTable(), s.version, SetE());
    if (first && Version() >= kRawVersionFrom) version = SetE() ? "V1.0" : s.version;
    SetTextOf("SysVersionEdit", version.c_str());
    char web[32];
    std::snprintf(web, sizeof web, "%1.1f", double(s.webVersion));
    SetTextOf("WebVersionEdit", web);
    SetTextOf("IssueDateEdit", std::to_string(s.webVersion).c_str());
    SetTextOf("SerialNumberEdit", s.serial.c_str());
}

void CNcSysStatus::OnTimer() {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
    if (!d) return;
    // Each tick during the back-off uses up one count and sends nothing. With ticks every 2 s and
    // three to skip, a failure at 2 s passes over 4, 6 and 8 s and reads again at 10 s.
    if (m_dwBackOff > 0) {
        --m_dwBackOff;
        return;
    }
    uint8_t rec[kNvrStatusLen] = {};
    const int rc = d->GetNvrStatus(rec);
    // Parsing into a local keeps the last good status, and the text on screen, when the answer is
    // bad.
    TNvrStatus s;
    if (rc != 0 || !ParseNvrStatus(rec, sizeof rec, &s)) {
        m_bStatusValid = false;
        NcLogError("CNcSysStatus: the status refresh failed (%d)\n", rc);
        m_dwBackOff = kBackOffTicks;
        return;
    }
    m_bStatusValid = true;
    m_tStatus = s;
    ++m_dwRefreshes;
    FillStatus(false);
}

void CNcSysStatus::OnNvrDisconnected(uint8_t insId) {
    // The close is posted, so the caller's event handling finishes before the window starts to go.
    if (insId == m_byInsId && ::IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, kClosed, 0);
}

LRESULT CNcSysStatus::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    ::KillTimer(m_hWnd, kTimerRefresh);
    // The handle is withdrawn while it is still valid, so the dispatchers do not go on posting to
    // a destroyed window.
    Register(false);
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CNcSysStatus::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    // m_env is read after the base handler, so that handler must leave this object alive.
    if (m_env.closed) m_env.closed();
}

// The lost NVR's id is in bits 16 to 23 of wParam: 0x00050000 means id 5. A loss that names
// another NVR goes on to the base class, as do other timers.
LRESULT CNcSysStatus::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The NVR's connection is gone: the window closes (the manager dispatcher tells it).
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ((wParam >> 16) & 0xFF) == m_byInsId) {
        OnNvrDisconnected(m_byInsId);
        return 0;
    }
    if (uMsg == WM_TIMER && wParam == kTimerRefresh) {
        OnTimer();
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
