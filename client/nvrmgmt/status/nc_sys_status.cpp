/*
 * Fills the status window of one NVR: load figures, versions, model, and the P2P state with its QR
 * code. Reads that wait for the NVR run in a closure given to m_asker.Ask; the closure it returns
 * hands the result to a Take method, which updates the controls. m_nLoadsOut goes up before each
 * Ask and must come down once, in the answer or at once when Ask refuses. After the first reads a
 * timer keeps the status fresh. An FTP account that arrives by message starts a second way to the
 * QR code, by download into a temporary directory.
 */
#include "client/nvrmgmt/status/nc_sys_status.h"

#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/byte_order.h"
#include "client/nvrmgmt/nvr_ftp_port.h"
#include "client/nvrmgmt/status/nvr_show_pic_ctrl.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/multi_line_label.h"
#include "client/nvrmgmt/admin/manager_wnd.h"
#include "compat/uitk/resource_reader.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nvr_type_tests.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// An NVR gets a feature from the given version on. Version 12835, for example, has the hardware
// version, the raw version text and the first P2P layout, but not the second, which starts at
// 12839.
constexpr uint16_t kHardwareFrom = 12811, kRawVersionFrom = 12826, kP2PFrom = 12831, kP2PSecondFrom = 12839;
constexpr uint8_t kConfigVer = 8, kFtpSwitch = 64, kSwitchOn = 2, kSwitchOff = 3;
constexpr size_t kModelCodeAt = 20;
constexpr WPARAM kClosed = 1;
constexpr char kAppPicture[] = "mnc_app.bmp", kQrFileName[] = "qrcode.bmp";
// The FTP account is 66 bytes: 33 for the user, then 33 for the password. The picture limit is
// 4194304 bytes.
constexpr size_t kFtpInfoLen = 66, kFtpFieldLen = 33, kMaxPictureFile = 0x400000;
constexpr uint16_t kFtpTimedOut = 1, kFtpRefused = 51, kFtpOk = 0;
constexpr int kTextFtpTimedOut = 29064, kTextCaption = 10732, kTextOnline = 28077, kTextOffline = 28078;
// The log texts of a failed QR-code download, by the task's failure code 1 to 4.
constexpr CTextNo kFtpFailureText[] = {TextNo(50609), TextNo(50610), TextNo(50611), TextNo(50613)};

// Stops at the first zero or after n bytes, so a full field with no closing zero is read
// correctly.
std::string Field(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), n));
}

// The zeros are written through a volatile pointer, because a compiler may drop plain writes to
// memory that is not read again. For an empty string the pointer is null, but the loop does not
// run.
void Wipe(std::string& s) {
    volatile char* p = s.empty() ? nullptr : &s[0];
    for (size_t i = 0; i < s.size(); i++) p[i] = 0;
    s.clear();
}

}  // namespace

CNcSysStatus::CNcSysStatus(TNcSysStatusEnv env, uint8_t insId)
    : m_env(std::move(env)), m_byInsId(insId), m_asker(insId) {
    On(uinotify::kBnClick, "NcSysStatusClosebtn", [this](TNotifyUI&) { Close(); });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { Close(); });
}

// An NVR that switches its FTP service for the window has it switched off before the window
// closes; the switch waits for the NVR, so it goes out on the asker's thread and the window
// closes with its answer.
void CNcSysStatus::Close() {
    // Further clicks while the switch-off is out must not send it again.
    if (m_bClosing) return;
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
    // With no dispatcher, or an NVR whose FTP service is not switched, there is nothing to wait
    // for.
    if (!d || !FtpSwitchNvr()) return CloseWith(kClosed);
    // Also keeps OnTimer from starting a refresh while the window waits to close.
    m_bClosing = true;
    ++m_nLoadsOut;
    ShowLoading();
    const bool asked = m_asker.Ask([this, d]() -> CNvrAsker::Answer {
        uint8_t off = kSwitchOff;
        // The result is not looked at: the window closes whether or not the NVR took the switch.
        d->SetSystemParam(kFtpSwitch, &off, 1);
        return [this] {
            --m_nLoadsOut;
            CloseWith(kClosed);
        };
    });
    // When the request is not taken, the work of its answer is done here; otherwise the window
    // would stay open with m_bClosing set.
    if (!asked) {
        --m_nLoadsOut;
        CloseWith(kClosed);
    }
}

// The account is shared between closures, so the password is wiped when the last holder lets go,
// whichever path that is.
CNcSysStatus::TFtpAccount::~TFtpAccount() { Wipe(password); }

CNcSysStatus::~CNcSysStatus() {
    // The download writes into the temporary directory, so it is stopped before the directory is
    // removed. The error_code form of remove_all reports a failed removal there, where the other
    // form would throw out of the destructor.
    StopFtpDownload(&m_tQrTask);
    if (!m_strQrDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_strQrDir, ec);
    }
}

void CNcSysStatus::Box(const std::string& text) {
    if (m_env.message)
        m_env.message(text);
    else
        ShowMessage(text.c_str(), LangStr(kTextCaption), MB_OK | 0x2000);
}

// Class names from the skin are compared without regard to case; a null or other name goes to the
// base class.
CControlUI* CNcSysStatus::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "ShowPicCtrl") == 0) return new CNvrShowPicCtrlUI;
    if (pstrClass && strcasecmp(pstrClass, "MultiLineLabel") == 0) return new CMultiLineLabelUI;
    return CDialogBase::CreateControl(pstrClass);
}

// Without a library the version is 0, which is below every threshold above, so the version checks
// treat the NVR as having none of those features.
uint16_t CNcSysStatus::Version() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    return lib ? lib->GetNvrVersion() : 0;
}

bool CNcSysStatus::SetE() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    return lib && NvrTypeTest(kNvrTest_IsNvrClass49, lib->GetNvrType(), lib->GetNvrVersion()) != 0;
}

bool CNcSysStatus::FtpSwitchNvr() { return IsFtpSwitchNvr(m_env.lib ? m_env.lib() : nullptr); }

void CNcSysStatus::Register(bool on) {
    // Switching off uses the manager that was registered, since the environment may return null or
    // another one by then. A second switch-off finds m_pRegManager null and does nothing.
    IManagerDisp* m = on ? (m_env.manager ? m_env.manager() : nullptr) : m_pRegManager;
    if (!m) return;
    SetDispatchersWnd(m_hWnd, on, m, m->GetNVRDisp(), m->GetPicDisp());
    m_pRegManager = on ? m : nullptr;
}

void CNcSysStatus::InitWindow() {
    // With no manager the window stays open but registers nothing and starts no reads.
    if (!(m_env.manager && m_env.manager())) return;
    Register(true);
    InitP2P();
    InitStatus();
}

void CNcSysStatus::InitP2P() {
    const uint16_t v = Version();
    // Both layouts are hidden first and at most one comes back: none at 12830, ver1 with the app
    // picture from 12831 to 12838, ver2 from 12839.
    SetShown("ver1", false);
    SetShown("ver2", false);
    if (v < kP2PFrom) return;
    IManagerDisp* m = m_env.manager();
    INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
    if (!d) return;
    const bool second = v >= kP2PSecondFrom;
    SetShown(second ? "ver2" : "ver1", true);
    if (!second) ShowAppPicture();
    // The P2P status and its QR code wait for the NVR: they are read on the asker's thread.
    ++m_nLoadsOut;
    ShowLoading();
    const bool asked = m_asker.Ask([this, d, second]() -> CNvrAsker::Answer {
        TP2PRead r;
        // There is room for two records, and the call for the second layout is told the full size;
        // only the first record is parsed.
        uint8_t rec[2 * kP2PStatusLen] = {};
        r.rc = second ? d->GetNvrQRCode(rec, sizeof rec) : d->GetNvrQRCode(rec);
        r.parsed = r.rc == 0 && ParseP2PStatus(rec, kP2PStatusLen, &r.p2p);
        // The QR bitmap is asked for only when the status was read and P2P is on, which spares the
        // NVR a request whose picture would not be shown.
        if (r.parsed && r.p2p.enabled) {
            const uint8_t platform[4] = {};
            r.bmpRc = second ? d->GetNvrQRCodeBMP(platform) : d->GetNvrQRCodeBMP();
        }
        // The result is captured by value, because the locals of this closure are gone when the
        // answer runs.
        return [this, second, r] { TakeP2P(second, r); };
    });
    if (!asked) {
        --m_nLoadsOut;
        ShowLoading();
    }
}

void CNcSysStatus::TakeP2P(bool second, const TP2PRead& r) {
    // The count comes down before any early return. If it stayed up, the busy sign would remain
    // and OnTimer would skip its refreshes.
    --m_nLoadsOut;
    ShowLoading();
    if (!r.parsed) {
        NcLogError("CNcSysStatus: the P2P status could not be read (%d)\n", r.rc);
        return;
    }
    ShowP2P(r.p2p, second ? "horAppleQBCodeBMPTips" : "horQBCodeBMPTips", second ? "horAndroidQBCodeBMPTips" : nullptr);
    if (r.bmpRc != 0)
        NcLogError("CNcSysStatus: the QR code could not be read (%d)\n", r.bmpRc);
    else if (r.p2p.enabled)
        ShowQrBmp(second ? "QBAndroidCodeBMP" : "QBCodeBMP");
}

void CNcSysStatus::ShowP2P(const TP2PStatus& p2p, const char* tips, const char* tips2) {
    for (const char* r : {"horICEState", "horRegisterICEID", tips, tips2})
        if (r) SetShown(r, p2p.enabled);
    // When P2P is off the rows are hidden and their old texts are left alone.
    if (!p2p.enabled) return;
    // Kept so that OnLanguageChanged can write the state again in the new language.
    m_bOnline = p2p.online;
    SetTextOf("EditICEState", p2p.online ? LangStr(kTextOnline) : LangStr(kTextOffline));
    SetTextOf("EditRegisterICEID", p2p.iceId.c_str());
}

void CNcSysStatus::ShowPicture(const char* control, const uint8_t* bmp, size_t len, const char* what) {
    auto image = std::make_unique<TImageInfo>();
    // Bytes that do not decode leave the control with the picture it had.
    if (!DecodeNvrBmp(bmp, len, image.get())) {
        NcLogError("CNcSysStatus: the %s of %zu bytes is not a bitmap the window draws\n", what, len);
        return;
    }
    // The control takes over the image; if the skin has no such control, the unique_ptr frees it.
    if (auto* pic = Ctl<CNvrShowPicCtrlUI>(control)) pic->SetPicture(std::move(image));
}

void CNcSysStatus::ShowQrBmp(const char* control) {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (!lib) return;
    // This is a copy, so the next line can empty the cached bitmap while the copy is still drawn.
    // Clearing it keeps an old QR code from being shown for a later read.
    const std::vector<uint8_t> bmp = lib->GetQRCodeBmp();
    lib->SetQRCodeBmp({});
    ShowPicture(control, bmp.data(), bmp.size(), "QR code");
}

void CNcSysStatus::ShowAppPicture() {
    std::vector<BYTE> bmp;
    std::string error;
    if (!UiReadResourceFile(kAppPicture, &bmp, &error)) {
        NcLogError("CNcSysStatus: the app picture was not read: %s\n", error.c_str());
        return;
    }
    if (bmp.size() > kMaxPictureFile) return;
    ShowPicture("MNCAPPBMP", bmp.data(), bmp.size(), "app picture");
}

// The QR code by the NVR's FTP server: another window asked for the NVR's FTP account.
void CNcSysStatus::OnFtpInfoRes(WPARAM wParam, LPARAM lParam) {
    // The low word is the result. The meaning of lParam depends on it: an error number when the
    // request was refused, a pointer to the 66-byte account when it succeeded.
    const uint16_t result = uint16_t(wParam & 0xFFFF);
    if (result == kFtpTimedOut) return Box(LangStr(kTextFtpTimedOut));
    if (result == kFtpRefused) return Box(m_env.errorText ? m_env.errorText(uint32_t(lParam)) : std::string());
    if (result != kFtpOk || !lParam) return;
    const auto* account = reinterpret_cast<const uint8_t*>(lParam);
    // Both fields are copied out here, so the closures below do not depend on the memory behind
    // lParam after this message returns.
    auto ftp = std::make_shared<TFtpAccount>();
    ftp->user = Field(account, kFtpFieldLen);
    ftp->password = Field(account + kFtpFieldLen, kFtpInfoLen - kFtpFieldLen);
    NcLogInfo("CNcSysStatus: FTP account of the NVR received (user %s)\n", ftp->user.c_str());
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (!d) return NcLogError("CNcSysStatus: the P2P status could not be read (-1)\n");
    const uint16_t v = Version();
    // Selects the one-record call: 12835 uses it, 12839 uses the call that takes a size.
    const bool one = v >= kP2PFrom && v < kP2PSecondFrom;
    const uint16_t standard = m_env.wDefaultFtpPort;
    // The P2P status and the mapped FTP port wait for the NVR: they are read on the asker's thread.
    ++m_nLoadsOut;
    ShowLoading();
    const bool asked = m_asker.Ask([this, d, lib, one, standard, ftp]() -> CNvrAsker::Answer {
        uint8_t rec[2 * kP2PStatusLen] = {};
        ftp->rc = one ? d->GetNvrQRCode(rec) : d->GetNvrQRCode(rec, sizeof rec);
        ftp->parsed = ftp->rc == 0 && ParseP2PStatus(rec, kP2PStatusLen, &ftp->p2p);
        // The port is needed only for the download, which TakeFtpAccount starts only when P2P is
        // on.
        if (ftp->parsed && ftp->p2p.enabled) ftp->portRc = NvrFtpControlPort(lib, d, standard, &ftp->port);
        return [this, ftp] { TakeFtpAccount(*ftp); };
    });
    if (!asked) {
        --m_nLoadsOut;
        ShowLoading();
        // Wiped at once; the answer that would have done it does not come.
        Wipe(ftp->password);
    }
}

void CNcSysStatus::TakeFtpAccount(TFtpAccount& ftp) {
    --m_nLoadsOut;
    ShowLoading();
    if (!ftp.parsed) {
        NcLogError("CNcSysStatus: the P2P status could not be read (%d)\n", ftp.rc);
        return Wipe(ftp.password);
    }
    ShowP2P(ftp.p2p, "horQBCodeBMPTips", nullptr);
    // The directory is made once and used again for later downloads. mkdtemp writes the chosen
    // name over the six X characters, so it needs a string it can change; if it fails, m_strQrDir
    // stays empty and no download starts.
    if (ftp.p2p.enabled && m_strQrDir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "corvane_qr_XXXXXX").string();
        if (::mkdtemp(&tmpl[0])) m_strQrDir = tmpl;
    }
    if (!ftp.p2p.enabled || m_strQrDir.empty()) return Wipe(ftp.password);
    m_strQrFile = m_strQrDir + "/" + kQrFileName;
    if (ftp.portRc) NcLogError("CNcSysStatus: the mapped FTP port was not read, code %d\n", ftp.portRc);
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    // There is a single task object, so an earlier download is ended before its port is replaced
    // and a new one starts.
    StopFtpDownload(&m_tQrTask);
    m_tQrTask.wFtpPort = ftp.port;
    if (!StartFtpDownload(ftp.user.c_str(), &m_tQrTask, lib ? lib->GetNvrIp() : 0, ftp.password.c_str(),
                          ftp.p2p.qrPath.c_str(), m_strQrFile.c_str(), this))
        NcLogError("CNcSysStatus: the QR-code download did not start\n");
    Wipe(ftp.password);
}

void CNcSysStatus::OnFtpTaskMsg(WPARAM kind, LPARAM value) {
    // Progress on the way changes nothing; a failure or the end ends the task.
    if (kind == FTP_MSG_PROGRESS && value != FTP_PROGRESS_DONE) return;
    // The task is stopped before the file is opened, so the download is over when ShowQRCodeBmp
    // reads it.
    StopFtpDownload(&m_tQrTask);
    if (kind == FTP_MSG_FAILED) {
        // Code 1 takes entry 0 and code 4 takes entry 3; a code outside 1 to 4 gets an empty text
        // number and does not index the table.
        const CTextNo text = value >= 1 && value <= 4 ? kFtpFailureText[value - 1] : CTextNo();
        NcLogError("CNcSysStatus: the QR-code download failed: %s\n", LangStrOf(text));
    } else if (kind == FTP_MSG_PROGRESS) {
        ShowQRCodeBmp();
    }
}

void CNcSysStatus::ShowQRCodeBmp() {
    std::ifstream in(m_strQrFile, std::ios::binary);
    if (!in) {
        NcLogError("CNcSysStatus: the downloaded QR code cannot be opened\n");
        return;
    }
    std::vector<uint8_t> bmp;
    bmp.reserve(4096);
    char buf[4096];
    // Reads in steps of 4096 bytes and stops once the limit is passed, so a huge file costs at
    // most one step more than the limit in memory. gcount gives the length of a short last step: a
    // file of 5000 bytes arrives as 4096 and 904.
    while (in && bmp.size() <= kMaxPictureFile) {
        in.read(buf, sizeof buf);
        bmp.insert(bmp.end(), buf, buf + in.gcount());
    }
    if (bmp.size() > kMaxPictureFile) {
        NcLogError("CNcSysStatus: the downloaded QR code is larger than the window takes\n");
        return;
    }
    ShowPicture("QBCodeBMP", bmp.data(), bmp.size(), "downloaded QR code");
}

void CNcSysStatus::ShowLoading() { SetShown("SysStatusBusy", Loading()); }

void CNcSysStatus::InitStatus() {
    // InitWindow has already checked that the manager callback is set, so it is called here
    // without a test.
    IManagerDisp* m = m_env.manager();
    INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
    if (!d) return;
    const bool ftpSwitch = FtpSwitchNvr();
    const bool hardware = Version() >= kHardwareFrom;
    // Hidden before the reads go out, so an NVR without this value does not show an empty row
    // meanwhile.
    if (!hardware) ShowHardwareRow(false);
    // The switch and the three reads each wait for the NVR: they go out on the asker's thread.
    auto r = std::make_shared<TInitRead>();
    ++m_nLoadsOut;
    ShowLoading();
    const bool asked = m_asker.Ask([this, d, r, ftpSwitch, hardware]() -> CNvrAsker::Answer {
        // The FTP service is switched on ahead of the reads; Close is the counterpart that
        // switches it off.
        if (ftpSwitch) {
            uint8_t on = kSwitchOn;
            d->SetSystemParam(kFtpSwitch, &on, 1);
        }
        uint8_t rec[kNvrStatusLen] = {};
        r->statusRead = d->GetNvrStatus(rec) == 0 && ParseNvrStatus(rec, sizeof rec, &r->status);
        if (hardware) {
            // One byte more than the call may fill, so the text always ends with a zero.
            char hw[kHardVerLen + 1] = {};
            r->hardwareRead = d->GetHardwareVersion(hw, kHardVerLen) == 0;
            r->hardware = hw;
            // TakeInit stops at a failed hardware read, so the device block is not asked for in
            // that case.
            if (!r->hardwareRead) return [this, r] { TakeInit(*r); };
        }
        r->block.assign(kDeviceBlockLen, 0);
        r->blockRead = d->GetSystemParam(kConfigVer, r->block.data(), kDeviceBlockLen) == 0;
        return [this, r] { TakeInit(*r); };
    });
    if (!asked) {
        --m_nLoadsOut;
        ShowLoading();
    }
}

void CNcSysStatus::TakeInit(const TInitRead& r) {
    --m_nLoadsOut;
    ShowLoading();
    if (!r.statusRead) {
        // FillStatus(true) then empties the fields and does not show figures that were not read.
        m_bStatusValid = false;
        NcLogError("CNcSysStatus: the status could not be read\n");
    } else {
        m_tStatus = r.status;
    }
    if (Version() >= kHardwareFrom) {
        if (!r.hardwareRead) {
            NcLogError("CNcSysStatus: the hardware version could not be read\n");
            return;
        }
        SetTextOf("HardwareVersionEdit", r.hardware.c_str());
    }
    // The refresh timer below starts only once the device block, and the hardware version where it
    // applies, have been read. A failed status read alone does not prevent it.
    if (!r.blockRead) {
        NcLogError("CNcSysStatus: the device block could not be read\n");
        return;
    }
    ShowModel(r.block.data());
    // Must follow the hardware version text, because it decides by what that field holds.
    PlaceWebVersion();
    ::SetTimer(m_hWnd, kTimerRefresh, kRefreshMs, nullptr);
    FillStatus(true);
}

// The block must hold at least 24 bytes: the model code is the four bytes from offset 20, lowest
// byte first, so 01 02 00 00 gives 513. With the model flag set, only the fixed table is used.
// Otherwise the name for the code comes first and a text reported by the NVR replaces it.
void CNcSysStatus::ShowModel(const uint8_t* block) {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    const uint32_t code = LoadLe32(block + kModelCodeAt);
    std::string model;
    if (lib && lib->GetModelFlag() != 0) {
        model = FixedModelName(FixedModelTable(), code);
    } else {
        if (m_env.modelName) model = m_env.modelName(code);
        // The model text the NVR reported at login, when it reported one, names it better.
        uint8_t info[NCLIB_NVRINFO_LEN] = {};
        if (lib && lib->GetNvrInfo(info) == 1) {
            const char* text = reinterpret_cast<const char*>(info);
            const std::string reported(text, strnlen(text, NCLIB_NVRINFO_PACKAGE));
            if (!reported.empty()) model = reported;
        }
    }
    // An unknown model leaves the field as the skin set it.
    if (!model.empty()) SetTextOf("DevVersionEdit", model.c_str());
}

void CNcSysStatus::ShowHardwareRow(bool on) {
    SetShown("HardwareVersionEdit", on);
    SetShown("HardwareVersionLabel", on);
    SetShown("horHardwareVersion", on);
}

// NVRs of types 20 and 33 show their web version where the hardware version would be when
// they report none; other NVRs do not show it.
void CNcSysStatus::PlaceWebVersion() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    bool web = false;
    if (lib && NvrTypeTest(kNvrTest_IsNvrClass06, lib->GetNvrType(), lib->GetNvrVersion())) {
        std::string hw = TextOf("HardwareVersionEdit");
        // Spaces do not count as a version: a field of blanks is empty after this, so the web
        // version takes its place.
        hw.erase(std::remove(hw.begin(), hw.end(), ' '), hw.end());
        web = hw.empty();
        ShowHardwareRow(!web);
    }
    // This runs for the other NVR types too, with web still false, which hides the row for them.
    for (const char* c : {"horWebVersion", "WebVersionLabel", "WebVersionEdit"}) SetShown(c, web);
}

void CNcSysStatus::FillStatus(bool first) {
    const char* fields[] = {"CPUEdit",        "RAMEdit",        "ConnectInternetEdit", "HardwareUsedEdit",
                            "SysVersionEdit", "WebVersionEdit", "IssueDateEdit",       "SerialNumberEdit"};
    // Only the first fill empties the fields; after a failed refresh the last good figures stay in
    // view.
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
    // Always prints one decimal, so a value of 3 is shown as 3.0.
    std::snprintf(web, sizeof web, "%1.1f", double(s.webVersion));
    SetTextOf("WebVersionEdit", web);
    SetTextOf("IssueDateEdit", std::to_string(s.webVersion).c_str());
    SetTextOf("SerialNumberEdit", s.serial.c_str());
}

void CNcSysStatus::OnTimer() {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
    if (!d || m_bClosing) return;
    // Waits out the ticks set after a failed refresh. With a back-off of 3, the next three ticks
    // only count down and the fourth asks again.
    if (m_dwBackOff > 0) {
        --m_dwBackOff;
        return;
    }
    // A refresh still out takes this tick too: the refreshes do not pile up behind a slow NVR.
    if (Loading()) return;
    // ShowLoading is not called here, so a routine refresh does not by itself turn on the busy
    // sign.
    ++m_nLoadsOut;
    const bool asked = m_asker.Ask([this, d]() -> CNvrAsker::Answer {
        uint8_t rec[kNvrStatusLen] = {};
        const int rc = d->GetNvrStatus(rec);
        TNvrStatus s;
        const bool parsed = rc == 0 && ParseNvrStatus(rec, sizeof rec, &s);
        return [this, rc, parsed, s] { TakeRefresh(rc, parsed, s); };
    });
    // Without this the count would stay up, and each later tick would take the refresh as still
    // out.
    if (!asked) --m_nLoadsOut;
}

void CNcSysStatus::TakeRefresh(int rc, bool parsed, const TNvrStatus& s) {
    --m_nLoadsOut;
    // The failure marks the status as not valid and sets the back-off, but leaves the shown texts
    // as they were.
    if (!parsed) {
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

LRESULT CNcSysStatus::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The base class goes first; the texts below depend on the NVR's state, so they are written
    // again from the values kept in the members.
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    FillStatus(false);
    SetTextOf("EditICEState", m_bOnline ? LangStr(kTextOnline) : LangStr(kTextOffline));
    return r;
}

void CNcSysStatus::OnNvrDisconnected(uint8_t insId) {
    // Goes straight to CloseWith and not through Close: with the connection gone, there is no NVR
    // to take the FTP switch-off.
    if (insId == m_byInsId) CloseWith(kClosed);
}

LRESULT CNcSysStatus::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    ::KillTimer(m_hWnd, kTimerRefresh);
    // Unregistering uses m_hWnd, so it comes before the base class finishes with the window.
    Register(false);
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CNcSysStatus::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    // The callback comes last and no member is used after it, so the opener may let go of the
    // object there. This class does not delete itself.
    if (m_env.closed) m_env.closed();
}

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
    if (uMsg == WM_NCLIB_GET_FTP_INFO_RES && ((wParam >> 16) & 0xFF) == m_byInsId) {
        OnFtpInfoRes(wParam, lParam);
        return 0;
    }
    // Carries no NVR id to check, because the download was started with this window as its
    // receiver.
    if (uMsg == WM_NC_FTP_TASK) {
        OnFtpTaskMsg(wParam, lParam);
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
