/*
 * Lets the user back up an NVR's databases to a local folder or restore them from one. Either run
 * begins with a request to the NVR's dispatcher; the reply comes back through HandleMessage and
 * starts an FTP transfer, and the message that one file is done starts the next. Bit masks over
 * kNvrDbFiles say which databases take part, and m_nOperation says which run the replies belong
 * to. An export ends by moving its staged files into place, an import by asking the NVR to restore
 * what was uploaded. Closing stops whatever is running and switches the NVR's FTP service off.
 */
#include "client/nvrmgmt/dbbackup/dlg_nvr_db_import_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "client/nvrmgmt/nvr_ftp_port.h"
#include "client/nvrmgmt/upgrade/nvr_upgrade_rules.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/nclib_wm.h"

// Each entry's bit is 1 shifted by its position, and the order here is also the transfer order,
// because NextIndex walks the table from the front. The import and export indexes are positions
// plus one, so that 0 can mean no file. The loop bound in NextIndex and the index checks before a
// transfer repeat the size 6 and must change with it.
const TNvrDbFile kNvrDbFiles[6] = {{0x01, "Nvr.bak", TextNo(10428)},    {0x02, "NvrAlarm.bak", TextNo(10429)},
                                   {0x04, "NvrAnr.bak", TextNo(10430)}, {0x08, "NvrTag.bak", TextNo(10431)},
                                   {0x10, "Dvs.bak", TextNo(10441)},    {0x20, "NvrGb.bak", TextNo(10441)}};

namespace {

constexpr char kRadioImport[] = "IDC_RADIO_IMPORT", kWarning2[] = "IDC_STATIC_WARNING2",
               kEditImport[] = "IDC_EDIT_FOLD_IMPORT", kBrowseImport[] = "IDC_BUTTON_SEL_FOLD_IMPORT",
               kRadioExport[] = "IDC_RADIO_EXPORT", kEditExport[] = "IDC_EDIT_FOLD_EXPORT",
               kBrowseExport[] = "IDC_BUTTON_SEL_FOLD_EXPORT", kDone[] = "IDC_STATIC_DONE_STATUS",
               kStart[] = "IDC_BTN_START", kCancel[] = "IDC_BTN_CANCEL", kBusy[] = "IDC_STATIC_IMPORT_STATE",
               kBusyPicture[] = "IDC_SHOW_IMPORT_STATE", kClose[] = "close11";
constexpr int kMissingHeading = 10428, kRestored = 61991;
constexpr int kNoDispatcher = 10;  // the result of a request with no dispatcher to take it
constexpr char kImportKey[] = "DBImportDir", kExportKey[] = "DBExportDir";
constexpr uint8_t kParamFtpSwitch = 64, kFtpOn = 2, kFtpOff = 3;
constexpr uint16_t kStatusTag = 2, kImportTag = 1;
// Lengths of the request blocks: one mask byte and a 256-byte folder field make 257 for a restore,
// and one more byte at the end makes 258 for a backup.
constexpr size_t kFolderLen = 256, kRestoreLen = 1 + kFolderLen, kBackupLen = kRestoreLen + 1;
// The account block holds two fields of 33 bytes: the user at 0 to 32 and the password at 33 to
// 65, 66 in all.
constexpr size_t kFtpInfoLen = 66, kFtpUserLen = 33, kFtpPasswordAt = 33;
constexpr UINT kInfoStyle = 0x2000, kQuestionStyle = 0x24, kYesNo = 0x04;
// Characters no folder name of the PC may hold here ("/" separates its parts).
// The export folder could not be made / takes no new files.
constexpr int kTextNotCreated = 423, kTextNotWritable = 65470;
constexpr char kBadFolderChars[] = "\\*?\"<>|";
unsigned g_waitFrame = 1;  // shared by every window of this class

// An empty path is no folder. stat follows symbolic links, so a link to a folder counts as one.
bool FolderExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether a new entry can be made in the folder: a probe folder is made and removed again
// (a permission test alone passes read-only file systems and the superuser's refusals).
bool FolderWritable(const std::string& dir) {
    // mkdtemp writes the name it chose over the six X characters, so the string must be
    // modifiable, and the removal below then uses the real name.
    std::string probe = dir + "/.dbbackup.probeXXXXXX";
    if (!::mkdtemp(probe.data())) return false;
    ::rmdir(probe.c_str());
    return true;
}

// Only a regular file, or a link to one, counts; a folder that happens to bear a backup's name
// does not.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads a fixed-length field that may be filled to its last byte without a terminator: strnlen
// stops at the first zero or at n, whichever comes first.
std::string Text(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), strnlen((const char*)p, n));
}

// Puts the argument in by string surgery instead of printf, so a percent sign in a folder name is
// not taken for a format. Only the first placeholder is replaced: "Open %s now" with "/a" is cut
// at 5 and resumed at 7, giving "Open /a now". A text without a placeholder gets the argument
// appended after a space.
std::string Format(const char* text, const std::string& arg) {
    const std::string f = text;
    const size_t at = f.find("%s");
    return at == std::string::npos ? f + " " + arg : f.substr(0, at) + arg + f.substr(at + 2);
}

}  // namespace

// Two closed ranges of type codes are excluded and every other code passes: 114 gives false, 115
// to 117 give true, 118 gives false again.
bool IsGbDbSupported(int32_t typeCode) {
    return !(typeCode >= 95 && typeCode <= 114) && !(typeCode >= 118 && typeCode <= 130);
}

// Drops trailing slashes so that "/" plus a file name can be appended: "/bak//" becomes "/bak".
// The size test keeps the root folder "/" and leaves an empty text empty.
std::string DbFolderOf(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Returns the subset of mask whose files lie in the folder. With mask 0x3F and only Nvr.bak and
// NvrTag.bak present the result is 0x01 | 0x08 = 0x09. A folder that is missing gives 0, the same
// as one without backups, and without gb the kNvrDbGb file is passed over even if it is there.
uint8_t ScanDbFolder(const std::string& folder, uint8_t mask, bool gb) {
    const std::string dir = DbFolderOf(folder);
    if (!FolderExists(dir)) return 0;
    uint8_t found = 0;
    for (const TNvrDbFile& f : kNvrDbFiles)
        if ((mask & f.bit) && (gb || f.bit != kNvrDbGb) && FileExists(dir + "/" + f.file)) found |= f.bit;
    return found;
}

CDlgNVRDBImportExport::CDlgNVRDBImportExport(TDbImportExportEnv env, uint8_t insId)
    : m_env(std::move(env)), m_byInsId(insId) {
    On(uinotify::kBnClick, kClose, [this](TNotifyUI&) { CloseDialog(); });
    On(uinotify::kBnClick, kCancel, [this](TNotifyUI&) {
        if (::IsWindow(m_hWnd)) CloseDialog();
    });
    On(uinotify::kBnClick, kStart, [this](TNotifyUI&) { OnStart(); });
    On(uinotify::kBnClick, kRadioImport, [this](TNotifyUI&) { OnSelectImport(); });
    On(uinotify::kBnClick, kRadioExport, [this](TNotifyUI&) { OnSelectExport(); });
    On(uinotify::kBnClick, kBrowseExport, [this](TNotifyUI&) { OnBrowseExportFolder(); });
    On(uinotify::kBnClick, kBrowseImport, [this](TNotifyUI&) { OnBrowseImportFolder(); });
    On(uinotify::kEnTextchanged, kEditExport, [this](TNotifyUI&) { CheckExportPath(); });
    // Other timers of the control are let through unhandled; only kTimerWait moves the waiting
    // picture.
    On(uinotify::kCtrlnTimer, kBusy, [this](TNotifyUI& n) {
        if (n.wParam == kTimerWait) OnWaitTimer();
    });
}

// Both transfers were handed this window and a task member of it, so they are stopped before
// either goes away. The password's characters are overwritten before the string is released.
CDlgNVRDBImportExport::~CDlgNVRDBImportExport() {
    StopFtpUpload(&m_tUpload);
    StopFtpDownload(&m_tDownload);
    std::fill(m_strFtpPassword.begin(), m_strFtpPassword.end(), '\0');
}

// Looks the dispatcher up through the manager at the time of the call and gives null when there is
// no manager, so callers test the result before use.
INVRDisp* CDlgNVRDBImportExport::NvrDisp() {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    return m ? m->GetNVRDisp() : nullptr;
}

IPicDisp* CDlgNVRDBImportExport::PicDisp() {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    return m ? m->GetPicDisp() : nullptr;
}

bool CDlgNVRDBImportExport::IsFtpSwitchNvr() { return ::IsFtpSwitchNvr(m_env.lib ? m_env.lib() : nullptr); }

// Without library data the NVR's type is unknown, and the kNvrDbGb database then counts as not
// supported.
bool CDlgNVRDBImportExport::GbSupported() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    return lib && IsGbDbSupported(lib->GetNvrType());
}

// A message function supplied in the environment takes the place of the standard box. The returned
// button matters to callers that ask a question and compare it with IDYES.
int CDlgNVRDBImportExport::Box(const std::string& text, UINT style) {
    if (m_env.message) return m_env.message(text, style);
    return ShowMessage(text.c_str(), LangStr(10732), style);
}

// Sets the window up in an order that matters: the asker before anything is sent through it, masks
// and mode before the folder scan, and EnableControls before UpdateModeControls, which narrows
// what the former opened up.
void CDlgNVRDBImportExport::InitWindow() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    INVRDisp* d = NvrDisp();
    if (d) m_pAsker = std::make_unique<CNvrAsker>(int(m_byInsId));
    // The switch waits for the NVR: it goes out on the asker's thread ahead of the port read,
    // so the FTP service is on before any transfer can start.
    if (lib && d && IsFtpSwitchNvr() && !m_pAsker->Ask([d]() -> CNvrAsker::Answer {
            d->SetSystemParam(kParamFtpSwitch, &kFtpOn, 1);
            return {};
        }))
        NcLogError("CDlgNVRDBImportExport: the FTP service could not be switched on\n");
    if (d)
        ReadFtpPort();
    else
        NvrFtpControlPort(lib, nullptr, m_env.wDefaultFtpPort, &m_wFtpPort);
    m_tUpload.wFtpPort = m_tDownload.wFtpPort = m_wFtpPort;
    UpdateWarning();
    m_byExportMask = m_byImportMask = kNvrDbDefault;
    m_bExportDone = false;
    m_nMode = kImport;
    if (m_env.profileGet) {
        SetTextOf(kEditImport, m_env.profileGet(kImportKey).c_str());
        SetTextOf(kEditExport, m_env.profileGet(kExportKey).c_str());
    }
    Rescan();
    EnableControls(true);
    UpdateModeControls();
    // With no dispatcher nothing can be asked of the NVR, so only the cancel button stays usable
    // and neither registration nor requests follow.
    if (!d) {
        NcLogError("CDlgNVRDBImportExport: the NVR has no dispatcher\n");
        EnableControls(false);
        if (auto* c = m_PaintManager.FindControl(kCancel)) c->SetEnabled(true);
        return;
    }
    // The manager function needs no test here: a dispatcher was found through it above. The window
    // is registered before the two requests below because their replies reach it as window
    // messages. The manager is remembered so that OnDestroy unregisters from the same one.
    if (IManagerDisp* m = m_env.manager()) {
        if (auto* ev = dynamic_cast<IDispEvent*>(m)) ev->SetWnd(uintptr_t(m_hWnd));
        if (auto* ev = dynamic_cast<IDispEvent*>(d)) ev->SetWnd(uintptr_t(m_hWnd));
        if (auto* ev = dynamic_cast<IDispEvent*>(m->GetPicDisp())) ev->SetWnd(uintptr_t(m_hWnd));
        m_pRegManager = m;
        m_bRegistered = true;
    }
    ReadAccount();
    QueryStatus();
    // No handler rescans text typed into this field, so the folder changes only through the browse
    // button, which does scan.
    if (auto* e = Ctl<CEditUI>(kEditImport)) e->SetReadOnly(true);
}

// The FTP port beyond the NVR's address mapping waits for the NVR: it is read on the asker's
// thread, and no transfer starts before it is in. Without it the window starts none.
void CDlgNVRDBImportExport::ReadFtpPort() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    INVRDisp* d = NvrDisp();
    const uint16_t standard = m_env.wDefaultFtpPort;
    m_wFtpPort = standard;
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(int(m_byInsId));
    // The outer function runs away from the window and therefore works on captured values and a
    // local port only. The members change in the function it returns, which hands the result to
    // OnFtpPortRead.
    m_bPortOut = m_pAsker->Ask([this, lib, d, standard]() -> CNvrAsker::Answer {
        uint16_t port = standard;
        const int rc = NvrFtpControlPort(lib, d, standard, &port);
        return [this, rc, port] { OnFtpPortRead(rc, port); };
    });
    // A refused question would never bring an answer, so the failure is reported at once. This
    // sets m_bPortFailed and keeps the start button off.
    if (!m_bPortOut) OnFtpPortRead(kNoDispatcher, standard);
}

// On failure the transfers keep the standard port set earlier, but m_bPortFailed prevents them
// from starting with it.
void CDlgNVRDBImportExport::OnFtpPortRead(int rc, uint16_t port) {
    m_bPortOut = false;
    m_bPortFailed = rc != 0;
    if (m_bPortFailed) {
        NcLogError("CDlgNVRDBImportExport: the mapped FTP port was not read, code %d\n", rc);
    } else {
        m_wFtpPort = port;
        m_tUpload.wFtpPort = m_tDownload.wFtpPort = port;
    }
    UpdateModeControls();
}

// The FTP account is asked for and taken when its reply comes; no transfer starts before.
void CDlgNVRDBImportExport::ReadAccount() {
    IPicDisp* pic = PicDisp();
    const uint8_t account[kFtpInfoLen] = {};
    const int rc = pic ? pic->GetFtpInfo(account) : kNoDispatcher;
    // m_bAccountOut stays set only while a reply can still come. OnFtpInfoRes uses it to tell this
    // window's answer from one that was not asked for here.
    m_bAccountOut = rc == NCLIB_OK;
    if (!m_bAccountOut) {
        NcLogError("CDlgNVRDBImportExport: the FTP account was not asked for, code %d\n", rc);
        Box(m_env.errorText ? m_env.errorText(uint32_t(rc)) : LangStr(29064), kInfoStyle);
    }
    UpdateModeControls();
}

void CDlgNVRDBImportExport::OnFtpInfoRes(uint32_t result, LPARAM lParam) {
    if (!m_bAccountOut) return;  // another window's request of the account
    m_bAccountOut = false;
    if (result == NCLIB_OK && lParam) {
        // On success lParam is the address of the 66-byte block. Both fields are copied into
        // strings here, so the address is not kept after the call.
        const auto* account = reinterpret_cast<const uint8_t*>(lParam);
        m_strFtpUser = Text(account, kFtpUserLen);
        m_strFtpPassword = Text(account + kFtpPasswordAt, kFtpInfoLen - kFtpPasswordAt);
        NcLogInfo("CDlgNVRDBImportExport: FTP account of user %s\n", m_strFtpUser.c_str());
    } else if (result == NCLIB_TIMEOUT) {
        NcLogError("CDlgNVRDBImportExport: the FTP account timed out\n");
        Box(LangStr(29064), kInfoStyle);
    } else {
        // The meaning of lParam depends on the result: with NCLIB_ERROR it carries the detailed
        // code, so lParam 5 gives code 5; for other results the result itself is the code.
        const uint32_t code = result == NCLIB_ERROR ? uint32_t(lParam) : result;
        NcLogError("CDlgNVRDBImportExport: the FTP account was refused, code %u\n", code);
        Box(m_env.errorText ? m_env.errorText(code) : LangStr(29064), kInfoStyle);
    }
    UpdateModeControls();
}

// Asks which databases the NVR can back up. The answer comes to OnPtMountDbPathRes with status
// true and sets the export mask; without a dispatcher the earlier mask simply stays.
void CDlgNVRDBImportExport::QueryStatus() {
    const uint8_t q[2] = {0, 0};
    if (INVRDisp* d = NvrDisp()) d->GetPtmountDbPath(q, sizeof q, kStatusTag);
}

void CDlgNVRDBImportExport::UpdateWarning() {
    const int lang = m_env.languageNumber ? m_env.languageNumber() : 0;
    SetShown(kWarning2, lang == 3 || lang == 5 || lang == 6);
}

// The import mask becomes exactly what the folder holds now, so the user is never asked for files
// that were not there at the last scan.
void CDlgNVRDBImportExport::Rescan() {
    m_byFoundMask = ScanDbFolder(TextOf(kEditImport), kNvrDbAll, GbSupported());
    m_byImportMask = m_byFoundMask;
}

// Switches all input controls together, whatever the mode. After turning them on,
// UpdateModeControls has to follow, or the folder fields of both modes would be usable at once.
// While closing, only turning on is refused; turning off still works.
void CDlgNVRDBImportExport::EnableControls(bool on) {
    if (on && m_bClosing) return;  // the window waits for its FTP service's switch-off: no input
    for (const char* c :
         {kRadioImport, kEditImport, kBrowseImport, kRadioExport, kEditExport, kBrowseExport, kStart, kCancel})
        if (CControlUI* ctl = m_PaintManager.FindControl(c)) ctl->SetEnabled(on);
}

// Later steps override earlier ones: first the mode decides the fields and the start button, then
// a running operation locks them, then an outstanding or failed NVR answer locks the start. Moving
// the last two up would let the mode switch the button back on. The cancel button is not touched
// here.
void CDlgNVRDBImportExport::UpdateModeControls() {
    if (m_bClosing) return;  // the window waits for its FTP service's switch-off: no input
    const bool import = m_nMode == kImport;
    if (auto* o = Ctl<COptionUI>(kRadioImport)) o->Selected(import);
    if (auto* o = Ctl<COptionUI>(kRadioExport)) o->Selected(!import);
    auto enable = [this](const char* name, bool on) {
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(on);
    };
    enable(kEditExport, !import);
    enable(kBrowseExport, !import);
    enable(kEditImport, import);
    enable(kBrowseImport, import);
    if (import) {
        if (m_byFoundMask == 0) SetTextOf(kDone, LangStr(10425));
        SetShown(kDone, m_byFoundMask == 0);
        enable(kStart, m_byFoundMask != 0);
    } else {
        SetShown(kDone, m_bExportDone);
        enable(kStart, m_byNvrMask != 0);
    }
    if (m_nOperation != kNone)
        for (const char* c : {kEditExport, kBrowseExport, kEditImport, kBrowseImport, kStart}) enable(c, false);
    if (AwaitsNvr() || m_bPortFailed) enable(kStart, false);
}

void CDlgNVRDBImportExport::OnSelectImport() {
    m_nMode = kImport;
    Rescan();
    UpdateModeControls();
    if (CControlUI* e = m_PaintManager.FindControl(kEditImport)) e->SetFocus();
    if (m_byFoundMask != 0) SetTextOf(kDone, "");
}

// Clears the finished mark so that the label of an earlier backup is not shown again. The status
// is asked anew, and until the reply arrives the start button follows the last known m_byNvrMask.
void CDlgNVRDBImportExport::OnSelectExport() {
    m_nMode = kExport;
    m_bExportDone = false;
    QueryStatus();
    UpdateModeControls();
    if (CControlUI* e = m_PaintManager.FindControl(kEditExport)) e->SetFocus();
    SetTextOf(kDone, "");
}

void CDlgNVRDBImportExport::OnBrowseImportFolder() {
    const std::string dir = m_env.chooseFolder ? m_env.chooseFolder(m_hWnd, false) : std::string();
    // An empty path means that no folder was chosen; the field, the stored folder and the scan
    // result stay as they were.
    if (dir.empty()) return;
    SetTextOf(kEditImport, dir.c_str());
    if (m_env.profileSet) m_env.profileSet(kImportKey, dir);
    if (CControlUI* e = m_PaintManager.FindControl(kEditImport)) e->SetFocus();
    Rescan();
    UpdateModeControls();
}

void CDlgNVRDBImportExport::OnBrowseExportFolder() {
    const std::string dir = m_env.chooseFolder ? m_env.chooseFolder(m_hWnd, true) : std::string();
    if (dir.empty()) return;
    SetTextOf(kEditExport, dir.c_str());
    if (m_env.profileSet) m_env.profileSet(kExportKey, dir);
    if (CControlUI* e = m_PaintManager.FindControl(kEditExport)) e->SetFocus();
}

// The export folder's text: one colon at most (a drive part is not a folder of this system),
// none of the characters a folder name may not hold.
bool CDlgNVRDBImportExport::CheckExportPath() {
    const std::string text = TextOf(kEditExport);
    m_bExportDone = false;
    const size_t colons = size_t(std::count(text.begin(), text.end(), ':'));
    m_bExportPathValid = colons == 0;
    if (!m_bExportPathValid) {
        // No drive part here: one colon is a character a folder name may not hold.
        Box(colons > 1 ? std::string(LangStr(10426)) : Format(LangStr(10436), text), kInfoStyle);
        if (CControlUI* e = m_PaintManager.FindControl(kEditExport)) e->SetFocus();
    }
    return m_bExportPathValid;
}

void CDlgNVRDBImportExport::OnStart() {
    if (AwaitsNvr() || m_bPortFailed) return;
    if (m_nMode == kImport)
        StartImport();
    else
        StartExport();
}

// Checks the files again, since some may have gone after the scan that set the mask. One missing
// file is enough to stop here, before the NVR is asked for anything.
void CDlgNVRDBImportExport::StartImport() {
    if (m_byImportMask == 0) return;
    const std::string dir = DbFolderOf(TextOf(kEditImport));
    // One line per missing file under the list's heading, with what the file holds.
    std::string missing;
    for (const TNvrDbFile& f : kNvrDbFiles) {
        if (!(m_byImportMask & f.bit) || FileExists(dir + "/" + f.file)) continue;
        missing += f.file;
        // The heading is itself the text of the first table entry, so that file is listed by name
        // alone. If Nvr.bak and NvrTag.bak are missing, the lines are "Nvr.bak" and "NvrTag.bak"
        // with text 10431 in brackets.
        if (f.missingText != TextNo(kMissingHeading)) missing += std::string(" (") + LangStrOf(f.missingText) + ")";
        missing += "\r\n";
    }
    if (!missing.empty()) {
        Box(std::string(LangStr(kMissingHeading)) + "\r\n" + missing, kInfoStyle);
        return;
    }
    if (Box(Format(LangStr(10432), m_env.nvrName ? m_env.nvrName() : std::string()), kQuestionStyle) != IDYES) return;
    if (m_env.profileSet) m_env.profileSet(kImportKey, dir);
    INVRDisp* d = NvrDisp();
    if (!d) return;
    // The folder is fixed for the whole run, so the uploads do not depend on the edit field.
    // BeginOperation must come before the request, because OnPtMountDbPathRes drops an import
    // reply while no import is under way.
    m_strImportDir = dir;
    BeginOperation(kImport);
    const uint8_t q[2] = {0, 1};
    d->GetPtmountDbPath(q, sizeof q, kImportTag);
}

// Goes from cheap checks to lasting effects: text, path, mask and the user's consent come first,
// and only then is a folder created. Nothing is sent to the NVR unless every step succeeds.
void CDlgNVRDBImportExport::StartExport() {
    const std::string text = TextOf(kEditExport);
    if (text.empty()) {
        Box(LangStr(10434), kInfoStyle);
        return;
    }
    if (!CheckExportPath()) return;
    if ((m_byExportMask & kNvrDbAll) == 0) return;
    if (Box(LangStr(10435), kQuestionStyle) != IDYES) return;
    const std::string dir = DbFolderOf(text);
    if (!FolderExists(dir)) {
        if (dir.find_first_of(kBadFolderChars) != std::string::npos) {
            Box(Format(LangStr(10436), dir), kInfoStyle);
            return;
        }
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // The folder is looked for again after creation, so success rests on its being there and
        // not on the error code alone.
        if (ec || !FolderExists(dir)) {
            Box(Format(LangStr(kTextNotCreated), dir), kInfoStyle);
            return;
        }
    }
    // The NVR is not asked to write files that could not be kept here.
    if (!FolderWritable(dir)) {
        Box(Format(LangStr(kTextNotWritable), dir), kInfoStyle);
        return;
    }
    if (m_env.profileSet) m_env.profileSet(kExportKey, text);
    INVRDisp* d = NvrDisp();
    if (!d) return;
    m_strExportDir = dir;
    BeginOperation(kExport);
    // Byte 0 is the mask, the folder starts at byte 1 and byte 257 is set to 1. The folder is
    // copied without its terminator because the zeroed block already supplies the zeros after it.
    uint8_t req[kBackupLen] = {};
    req[0] = m_byExportMask;
    std::memcpy(req + 1, kNvrDbFolder, sizeof kNvrDbFolder - 1);
    req[kBackupLen - 1] = 1;
    d->DownloadDb(req, sizeof req);
}

// While a request or its files are under way the window takes no other start and no change
// of mode: the replies and the transfer's messages belong to that operation.
void CDlgNVRDBImportExport::BeginOperation(int operation) {
    m_nOperation = operation;
    EnableControls(false);
    // Until files move the user can still back out. The start of the uploads locks this button
    // again in OnPtMountDbPathRes, while a download leaves it enabled.
    if (CControlUI* c = m_PaintManager.FindControl(kCancel)) c->SetEnabled(true);
}

void CDlgNVRDBImportExport::EndOperation() {
    // Must be reset before the controls are updated, because UpdateModeControls keeps them locked
    // while an operation is set.
    m_nOperation = kNone;
    EnableControls(true);
    UpdateModeControls();
}

// Lies inside the export folder so that finished files can be put in place by rename, which does
// not work across file systems.
std::string CDlgNVRDBImportExport::StagingFolder() const { return m_strExportDir + "/" + kStagingFolder; }

// The backup's files wait in the staging folder until the last one is in: only a complete
// set replaces the one in the export folder, and it replaces it whole. The earlier set's
// files (every database file of the folder, also those the new set lacks) go aside first,
// the new ones take their places, and only then is the earlier set dropped; a move that
// fails puts the folder back as it was.
bool CDlgNVRDBImportExport::MoveStagedFiles() {
    const std::string staging = StagingFolder(), aside = staging + "/" + kEarlierSetFolder;
    std::vector<const TNvrDbFile*> setAside, movedIn;
    bool ok = true;
    // This pass only looks and moves nothing, so an obstacle is found while the folder is still
    // untouched. lstat examines the entry itself, so even a link whose target is gone is seen and
    // later set aside.
    for (const TNvrDbFile& f : kNvrDbFiles) {
        struct stat st {};
        const std::string at = m_strExportDir + "/" + f.file;
        if (::lstat(at.c_str(), &st) != 0) continue;
        // Only a file is taken for a backup's: anything else of that name stays and the set
        // cannot go in.
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            NcLogError("CDlgNVRDBImportExport: %s in the export folder is no file\n", f.file);
            ok = false;
        }
    }
    std::error_code ec;
    // create_directories also returns false when the folder already exists, hence the second test
    // before this counts as a failure.
    if (ok && !std::filesystem::create_directories(aside, ec) && !FolderExists(aside)) ok = false;
    for (const TNvrDbFile& f : kNvrDbFiles) {
        if (!ok) break;
        const std::string at = m_strExportDir + "/" + f.file;
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) continue;
        if (std::rename(at.c_str(), (aside + "/" + f.file).c_str()) != 0) {
            NcLogError("CDlgNVRDBImportExport: %s of the earlier backup was not set aside\n", f.file);
            ok = false;
        } else {
            setAside.push_back(&f);
        }
    }
    for (const TNvrDbFile& f : kNvrDbFiles) {
        if (!ok) break;
        if (!(m_byExportMask & f.bit)) continue;
        if (std::rename((staging + "/" + f.file).c_str(), (m_strExportDir + "/" + f.file).c_str()) != 0) {
            NcLogError("CDlgNVRDBImportExport: %s was not moved into the export folder\n", f.file);
            ok = false;
        } else {
            movedIn.push_back(&f);
        }
    }
    // Undoes the moves: new files are deleted first, as some may have no earlier file to replace
    // them. Example: Nvr.bak and NvrTag.bak were set aside, the new Nvr.bak went in and
    // NvrAlarm.bak failed; the new Nvr.bak is unlinked and the two earlier files are renamed back.
    if (!ok) {
        for (const TNvrDbFile* f : movedIn) ::unlink((m_strExportDir + "/" + f->file).c_str());
        bool back = true;
        for (const TNvrDbFile* f : setAside)
            if (std::rename((aside + "/" + f->file).c_str(), (m_strExportDir + "/" + f->file).c_str()) != 0) {
                NcLogError("CDlgNVRDBImportExport: %s of the earlier backup stays in %s\n", f->file, aside.c_str());
                back = false;
            }
        if (!back) return false;  // the staging folder keeps what could not go back
    }
    // The set put aside lies within the staging folder, so after a successful move this call is
    // also what drops the earlier backup.
    RemoveStagedFiles();
    return ok;
}

void CDlgNVRDBImportExport::RemoveStagedFiles() {
    // Without an export folder the staging path would begin at the file system's root, and the
    // recursive removal must not run there.
    if (m_strExportDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(StagingFolder(), ec);
    if (ec) NcLogError("CDlgNVRDBImportExport: the staging folder stays: %s\n", ec.message().c_str());
}

// Takes and returns positions counted from 1, with 0 for none. As a position from 1 equals the
// array index of the following entry, passing the last file's number continues right behind it.
// With mask 0x09: after 0 gives 1, after 1 gives 4, after 4 gives 0 and the run is over.
uint8_t CDlgNVRDBImportExport::NextIndex(uint8_t mask, uint8_t after) const {
    for (uint8_t i = after; i < 6; i++)
        if (mask & kNvrDbFiles[i].bit) return uint8_t(i + 1);
    return 0;
}

// Hiding does not stop the timer; OnWaitTimer ends it at its next tick when it finds the control
// hidden.
void CDlgNVRDBImportExport::ShowBusy(bool on) {
    SetShown(kBusy, on);
    if (on) {
        SetShown(kDone, false);
        if (CControlUI* b = m_PaintManager.FindControl(kBusy)) m_PaintManager.SetTimer(b, kTimerWait, kWaitMs);
    }
}

// One handler for two replies: status true is the list of databases the NVR offers, status false
// is the go-ahead for an import. A failed status query leaves the masks unchanged, while a failed
// import request ends the operation so that the controls come back.
void CDlgNVRDBImportExport::OnPtMountDbPathRes(bool status, uint32_t result, LPARAM lParam) {
    if (!status && m_nOperation != kImport) return;  // no restore waits for it
    if (result != NCLIB_OK) {
        NcLogError("CDlgNVRDBImportExport::OnNVRPtMountDBPathRes m_bGetNVRDBFileStatus is %s, result %u code %d\n",
                   status ? "True" : "false", result, int(lParam));
        if (!status) EndOperation();
        return;
    }
    if (status) {
        // A reply without its status byte offers nothing.
        m_byNvrMask = lParam ? *reinterpret_cast<const uint8_t*>(lParam) : 0;
        // Removes the kNvrDbGb bit for types without that database, so that it is neither
        // requested nor downloaded.
        m_byExportMask = GbSupported() ? m_byNvrMask : uint8_t(m_byNvrMask & ~kNvrDbGb);
        UpdateModeControls();
        return;
    }
    m_byImportIndex = NextIndex(m_byImportMask, 0);
    if (!m_byImportIndex || !UploadCurrentFile()) return EndOperation();
    ShowBusy(true);
    m_byUploadedMask = 0;
    // Also locks the cancel button that BeginOperation had left on, and with it the Escape key.
    EnableControls(false);
}

// Starts the transfer of the file at m_byImportIndex; true means only that it started, and its end
// is reported to OnFtpTaskMsg. kNvrDbFolder is joined to the name without a separator, so it has
// to end in one.
bool CDlgNVRDBImportExport::UploadCurrentFile() {
    if (m_byImportIndex < 1 || m_byImportIndex > 6) return false;
    const std::string& dir = m_strImportDir;
    if (!FolderExists(dir)) {
        Box(LangStr(10437), kInfoStyle);
        return false;
    }
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    const char* file = kNvrDbFiles[m_byImportIndex - 1].file;
    const std::string remote = std::string(kNvrDbFolder) + file, local = dir + "/" + file;
    return StartFtpUpload(m_strFtpUser.c_str(), &m_tUpload, lib ? lib->GetNvrIp() : 0, m_strFtpPassword.c_str(),
                          remote.c_str(), local.c_str(), this);
}

bool CDlgNVRDBImportExport::DownloadCurrentFile() {
    if (m_byExportIndex < 1 || m_byExportIndex > 6) return false;
    const std::string staging = StagingFolder();
    std::error_code ec;
    // The export folder is tested before the staging folder is made, because create_directories
    // would otherwise silently bring back an export folder that has gone in the meantime.
    if (!FolderExists(m_strExportDir) ||
        (!std::filesystem::create_directories(staging, ec) && !FolderExists(staging))) {
        Box(LangStr(10437), kInfoStyle);
        return false;
    }
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    const char* file = kNvrDbFiles[m_byExportIndex - 1].file;
    const std::string remote = std::string(kNvrDbFolder) + file, local = staging + "/" + file;
    return StartFtpDownload(m_strFtpUser.c_str(), &m_tDownload, lib ? lib->GetNvrIp() : 0, m_strFtpPassword.c_str(),
                            remote.c_str(), local.c_str(), this);
}

// The block always contains the confirmation code, but the length decides whether it is sent: 257
// bytes without it, 259 with it. The code goes low byte first, so 0x1234 would be sent as 0x34,
// 0x12.
void CDlgNVRDBImportExport::SendUploadDb(bool confirmed) {
    uint8_t req[kRestoreLen + 2] = {};
    req[0] = m_byUploadedMask;
    std::memcpy(req + 1, kNvrDbFolder, sizeof kNvrDbFolder - 1);
    req[kRestoreLen] = uint8_t(kDbRestoreConfirmCode);
    req[kRestoreLen + 1] = uint8_t(kDbRestoreConfirmCode >> 8);
    if (INVRDisp* d = NvrDisp()) d->UploadDb(req, confirmed ? sizeof req : uint32_t(kRestoreLen));
}

// With true this does not finish yet: it sends the restore request, and OnUploadDbRes ends the
// operation. With false it ends at once, also when some files were already uploaded, so a partial
// set is never restored.
void CDlgNVRDBImportExport::FinishImport(bool anyUploaded) {
    if (anyUploaded) return SendUploadDb(false);
    m_byImportIndex = 0;
    m_byUploadedMask = 0;
    StopFtpUpload(&m_tUpload);
    SetShown(kBusy, false);
    EndOperation();
}

void CDlgNVRDBImportExport::FinishExport(bool success) {
    StopFtpDownload(&m_tDownload);
    m_byExportIndex = 0;
    SetShown(kBusy, false);
    if (success) {
        SetTextOf(kDone, LangStr(10417));
        SetShown(kDone, true);
        // Must be set before EndOperation, whose UpdateModeControls shows or hides the label by
        // this flag.
        m_bExportDone = true;
        if (INVRDisp* d = NvrDisp()) d->DelAllBakDb();
    } else {
        RemoveStagedFiles();
    }
    EndOperation();
}

void CDlgNVRDBImportExport::OnUploadDbRes(uint32_t result, LPARAM lParam) {
    if (m_nOperation != kImport) return;
    if (result == NCLIB_OK) {
        m_byImportIndex = 0;
        StopFtpUpload(&m_tUpload);
        SetShown(kBusy, false);
        EndOperation();
        // Written after EndOperation, because in import mode UpdateModeControls hides this label
        // whenever the folder holds backups.
        SetTextOf(kDone, LangStr(kRestored));
        SetShown(kDone, true);
        // The mask is read before it is cleared: only a restore that included the main database
        // needs the NVR's restart. The window then closes whether or not the restart was accepted;
        // other restores leave it open.
        const bool main = m_byUploadedMask & kNvrDbMain;
        m_byUploadedMask = 0;
        if (main) {
            INVRDisp* d = NvrDisp();
            if (d && d->Reboot() == 0) {
                NcLogInfo("CDlgNVRDBImportExport: the main database was restored, the NVR restarts\n");
                // The FTP service ends with the restart: a restarting NVR is sent no request.
                m_bFtpOffSent = true;
            } else {
                NcLogError("CDlgNVRDBImportExport: the NVR's restart after the restore failed\n");
            }
            CloseWith(kClosed);
        }
        return;
    }
    if (result == NCLIB_TIMEOUT) {
        FinishImport(false);
        Box(LangStr(10419), kInfoStyle);
        return;
    }
    // The NVR answers with this code when it wants the restore confirmed. On yes the request goes
    // out again with the code attached and the operation stays open, so the second reply arrives
    // here too.
    if (uint32_t(lParam) == kDbRestoreConfirmCode) {
        if (Box(LangStr(10421), kYesNo) == IDYES)
            SendUploadDb(true);
        else
            FinishImport(false);
        return;
    }
    NcLogError("CDlgNVRDBImportExport: the restore was refused, code %d\n", int(lParam));
    FinishImport(false);
    Box(LangStr(10422), kInfoStyle);
}

void CDlgNVRDBImportExport::OnDownloadDbRes(uint32_t result, LPARAM lParam) {
    if (m_nOperation != kExport) return;
    if (result == NCLIB_OK) {
        m_byExportIndex = NextIndex(m_byExportMask, 0);
        RemoveStagedFiles();  // what an earlier run left there is not part of this set
        // If no file is selected or the first transfer cannot start, the export ends as failed.
        // Otherwise OnFtpTaskMsg carries it on from file to file.
        if (!m_byExportIndex || !DownloadCurrentFile()) return FinishExport(false);
        ShowBusy(true);
        return;
    }
    EndOperation();
    if (result == NCLIB_TIMEOUT) return (void)Box(LangStr(10423), kInfoStyle);
    NcLogError("CDlgNVRDBImportExport: the backup was refused, code %d\n", int(lParam));
    Box(LangStr(10424), kInfoStyle);
}

// Drives the transfers one file at a time. For an import with mask 0x09, the first completion sets
// the uploaded mask to 0x01 and the index to 4; the second makes them 0x09 and 0, and the restore
// is requested. Messages that arrive when no operation is set are ignored.
void CDlgNVRDBImportExport::OnFtpTaskMsg(WPARAM kind, LPARAM value) {
    if (m_nOperation == kNone) return;
    if (m_nOperation == kImport) {
        if (kind == FTP_MSG_PROGRESS && value >= FTP_PROGRESS_DONE) {
            // The same task object serves the next file, so it is stopped before it is started
            // again.
            StopFtpUpload(&m_tUpload);
            if (m_byImportIndex >= 1 && m_byImportIndex <= 6) m_byUploadedMask |= kNvrDbFiles[m_byImportIndex - 1].bit;
            m_byImportIndex = NextIndex(m_byImportMask, m_byImportIndex);
            if (!m_byImportIndex) return FinishImport(m_byUploadedMask != 0);
            if (!UploadCurrentFile()) FinishImport(false);
        } else if (kind == FTP_MSG_FAILED) {
            // The error text is read from the task before FinishImport stops it.
            NcLogError("CDlgNVRDBImportExport: upload failed: %s\n", GetFtpTaskError(&m_tUpload).GetData());
            FinishImport(false);
            Box(LangStr(10412), kInfoStyle);
        }
        return;
    }
    if (kind == FTP_MSG_PROGRESS && value == FTP_PROGRESS_DONE) {
        StopFtpDownload(&m_tDownload);
        m_byExportIndex = NextIndex(m_byExportMask, m_byExportIndex);
        if (!m_byExportIndex) {
            // Receiving the last file is not yet success: the backup counts only once the whole
            // set has been moved into the export folder.
            if (MoveStagedFiles()) return FinishExport(true);
            FinishExport(false);
            return (void)Box(LangStr(10416), kInfoStyle);
        }
        if (!DownloadCurrentFile()) FinishExport(false);
        return;
    }
    if (kind != FTP_MSG_FAILED) return;
    static constexpr struct {
        LPARAM value;
        CTextNo text;
    } kFailures[] = {{FTP_FAIL_CONNECT, TextNo(10413)},
                     {FTP_FAIL_REMOTE_FILE, TextNo(10414)},
                     {FTP_FAIL_DOWNLOAD, TextNo(10416)},
                     {FTP_FAIL_DOWNLOAD_EXCEPTION, TextNo(10415)}};
    for (const auto& f : kFailures) {
        if (f.value != value) continue;
        // Takes the error text before FinishExport stops the task it comes from.
        const CDuiString error = GetFtpTaskError(&m_tDownload);
        if (!error.IsEmpty()) NcLogError("CDlgNVRDBImportExport: download failed: %s\n", error.GetData());
        FinishExport(false);
        Box(LangStrOf(f.text), kInfoStyle);
        return;
    }
}

void CDlgNVRDBImportExport::OnWaitTimer() {
    CControlUI* busy = m_PaintManager.FindControl(kBusy);
    if (busy && busy->IsVisible()) {
        // The remainder plus one keeps the picture number between 1 and 8: counter 7 gives 8,
        // counter 8 gives 1. As the counter is raised first, a fresh wait begins with picture 3.
        g_waitFrame++;
        char image[40];
        std::snprintf(image, sizeof image, "corvanedesk_wait%u.png", g_waitFrame % 8 + 1);
        if (CControlUI* pic = m_PaintManager.FindControl(kBusyPicture)) pic->SetAttribute("bkimage", image);
        return;
    }
    if (busy) m_PaintManager.KillTimer(busy, kTimerWait);
    g_waitFrame = 1;
}

// The NVR's FTP service is switched off once, whichever way the window goes, unless the NVR
// restarts after a restore.
void CDlgNVRDBImportExport::SwitchFtpOff() {
    if (m_bFtpOffSent) return;
    m_bFtpOffSent = true;
    if (INVRDisp* d = NvrDisp(); d && IsFtpSwitchNvr()) {
        // Not while the mapped port is read: the NVR's dispatcher would refuse the switch.
        const auto turn = CNvrAsker::TakeTurn(int(m_byInsId));
        d->SetSystemParam(kParamFtpSwitch, &kFtpOff, 1);
    }
}

// The switch-off waits for the NVR: it goes out on the asker's thread while the window shows
// that it waits and takes no input, and the window closes with its answer.
void CDlgNVRDBImportExport::CloseDialog() {
    if (m_bClosing) return;
    INVRDisp* d = NvrDisp();
    if (!m_bFtpOffSent && d && m_pAsker && IsFtpSwitchNvr()) {
        m_bFtpOffSent = m_bClosing = true;
        AbandonOperation();  // nothing of it goes on while the window waits to close
        EnableControls(false);
        ShowBusy(true);
        if (m_pAsker->Ask([this, d]() -> CNvrAsker::Answer {
                d->SetSystemParam(kParamFtpSwitch, &kFtpOff, 1);
                return [this] { CloseWith(kClosed); };
            }))
            return;
        // The asker did not take the switch-off, so the mark is withdrawn; otherwise SwitchFtpOff
        // below would return without sending it.
        m_bFtpOffSent = false;
    }
    SwitchFtpOff();
    CloseWith(kClosed);
}

// A closing window ends its backup or restore where it stands: its transfer stops, a backup's
// staged files go, and no later reply or transfer message acts for it.
void CDlgNVRDBImportExport::AbandonOperation() {
    m_byImportIndex = 0;
    m_byUploadedMask = 0;
    StopFtpUpload(&m_tUpload);
    StopFtpDownload(&m_tDownload);
    // Tests the operation before it is reset below; only an export has staged files. With kNone
    // set, the reply and transfer handlers return early for anything that still comes in.
    if (m_nOperation == kExport) RemoveStagedFiles();
    m_nOperation = kNone;
}

LRESULT CDlgNVRDBImportExport::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_ESCAPE) return CDialogBase::ResponseDefaultKeyEvent(wParam);
    // Escape is the cancel button: while a transfer locks that, it does nothing.
    CControlUI* cancel = m_PaintManager.FindControl(kCancel);
    if (!cancel || cancel->IsEnabled()) CloseDialog();
    return TRUE;
}

// Also covers a window destroyed without CloseDialog. The transfers stop first, then the asker
// goes, and only then is the switch-off sent, which SwitchFtpOff skips if it already went out.
LRESULT CDlgNVRDBImportExport::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    AbandonOperation();
    m_pAsker.reset();  // a port still read is no longer taken
    SwitchFtpOff();
    SetShown(kBusy, false);
    EnableControls(true);
    if (m_bRegistered && m_pRegManager) {
        // The dispatchers must forget the window handle before it becomes invalid. A dynamic_cast
        // of a null pointer gives null, so a dispatcher that has gone in the meantime is simply
        // passed over.
        if (auto* ev = dynamic_cast<IDispEvent*>(m_pRegManager)) ev->UnSetWnd(uintptr_t(m_hWnd));
        if (auto* ev = dynamic_cast<IDispEvent*>(NvrDisp())) ev->UnSetWnd(uintptr_t(m_hWnd));
        if (auto* ev = dynamic_cast<IDispEvent*>(m_pRegManager->GetPicDisp())) ev->UnSetWnd(uintptr_t(m_hWnd));
        m_bRegistered = false;
    }
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

LRESULT CDlgNVRDBImportExport::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    UpdateWarning();
    return r;
}

void CDlgNVRDBImportExport::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_env.closed) m_env.closed();
}

LRESULT CDlgNVRDBImportExport::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The low 16 bits of wParam hold the result and bits 16 to 23 the NVR's instance number:
    // 0x00030000 is result 0 from instance 3. WM_NC_FTP_TASK is different and uses wParam whole as
    // the message kind.
    const uint32_t result = LOWORD(wParam);
    switch (uMsg) {
        case WM_NCLIB_DISC_OSP_NTY:
            // Losing the connection closes the window, but only if it was this window's NVR that
            // disconnected.
            if (((wParam >> 16) & 0xFF) == m_byInsId) CloseDialog();
            break;
        case WM_NCLIB_DOWNLOAD_NVR_DB_RES: OnDownloadDbRes(result, lParam); break;
        case WM_NCLIB_UPLOAD_NVR_DB_RES: OnUploadDbRes(result, lParam); break;
        case WM_NCLIB_GET_PTMOUNT_DBPATH_RES: OnPtMountDbPathRes(true, result, lParam); break;
        case WM_NCLIB_GET_PTMOUNT_DBPATH_RES_IMPORT: OnPtMountDbPathRes(false, result, lParam); break;
        case WM_NC_FTP_TASK: OnFtpTaskMsg(wParam, lParam); break;
        case WM_NCLIB_GET_FTP_INFO_RES:
            if (((wParam >> 16) & 0xFF) == m_byInsId) OnFtpInfoRes(result, lParam);
            break;
        default: break;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
