// The main frame's pop-ups: the language menu, the skin chooser and the play list's add
// menu, and what their items do.
#include <cstring>

#include "client/uikit/lang_str.h"
#include "client/uikit/skin_cfg_wnd.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/menu.h"
#include "compat/win32/win32.h"
#include "recplayer/app/backup_folder_name.h"
#include "recplayer/app/main_frame.h"

namespace {

constexpr char kPlayerSection[] = "nvrplayer";
constexpr char kListSection[] = "nvrplayerlist";
constexpr char kMenuType[] = "xml";
constexpr int kStrChooseBackupFolder = 64802;
constexpr int kMenuLanguages = 143, kMenuEnglishOnly = 148, kMenuAddFile = 145;
// The add menu opens this far left of and above the add button's top-left corner.
constexpr int kAddMenuLeft = 50, kAddMenuUp = 52;
// The skin chooser opens this far left of the skin button.
constexpr int kSkinPopupLeft = 80;
// The file list of a multiple choice: the folder and every name (20,800 characters).
constexpr DWORD kMultiChoiceChars = 0x5140;

// A language item, its toolkit language and the name the profile keeps.
struct TLanguageItem {
    // Compared with the szItemName that OnMenuCommand receives, so it must match the item's name
    // in the menu resource exactly.
    const char* item;
    int language;
    const char* profileName;
};
constexpr TLanguageItem kLanguageItems[] = {
    {"Lang_CN", 1, "Chinese"}, {"Lang_TW", 2, "Chinese.cht"}, {"Lang_EN", 3, "English.en"}};

// Opens a menu at a screen point. The menu object is not kept here, so callers cannot reach it
// afterwards; the chosen item comes back as a message to OnMenuCommand.
void OpenMenu(HWND owner, int resource, POINT at) {
    auto* menu = new CMenuWnd(owner);
    g_hMenuOwner = owner;
    g_lMenuOwnerParam = 0;
    menu->Init(kMenuType, nullptr, MAKEINTRESOURCEA(resource), at.x, at.y);
}

// Takes ptMouse as client coordinates of hwnd. The conversion works on a copy, so the notification
// itself keeps its client point.
POINT NotifyPointOnScreen(HWND hwnd, const TNotifyUI& msg) {
    POINT pt = msg.ptMouse;
    ClientToScreen(hwnd, &pt);
    return pt;
}

}  // namespace

// The record files the player opens, each named in the current language.
std::string PlayerFileFilter() {
    // Builds pairs of a description and a pattern, each ended by a zero, with one more zero to end
    // the list. The zeros are added as characters because appending a "\0" literal would add
    // nothing. The order matters: AddLocalFiles preselects pair 1, which is *.asf.
    return std::string(LangStr(70)) + '\0' + "*.asf" + '\0' + LangStr(71) + '\0' + "*.zrt" + '\0' + LangStr(72) + '\0' +
           "*.g100_haikang" + '\0' + '\0';
}

void CMainFrame::ShowLanguageMenu(TNotifyUI& msg) {
    OpenMenu(m_hWnd, EditionSwitchSet(m_strCfgIni) ? kMenuEnglishOnly : kMenuLanguages,
             NotifyPointOnScreen(m_hWnd, msg));
}

void CMainFrame::ShowAddFileMenu(TNotifyUI& msg) {
    // The mouse position serves only when the skin has no file_add_btn.
    POINT at = NotifyPointOnScreen(m_hWnd, msg);
    if (CControlUI* add = m_PaintManager.FindControl("file_add_btn")) {
        const RECT rc = add->GetPos();
        // GetPos gives client coordinates, so the corner is converted before the offsets are taken
        // off. A button at screen point 300, 500 opens the menu at 250, 448.
        at = POINT{rc.left, rc.top};
        ClientToScreen(m_hWnd, &at);
        at.x -= kAddMenuLeft;
        at.y -= kAddMenuUp;
    }
    OpenMenu(m_hWnd, kMenuAddFile, at);
}

void CMainFrame::ShowSkinPopup(TNotifyUI& msg) {
    RECT wnd{};
    GetWindowRect(m_hWnd, &wnd);
    // Without a sender the rectangle is all zeros, and the chooser falls back to the frame
    // window's top edge, and to its left edge too if the skin button is not found.
    const RECT clicked = msg.pSender ? msg.pSender->GetPos() : RECT{};
    int x = clicked.left + wnd.left;
    if (CControlUI* skin = m_PaintManager.FindControl("nvrskinbtn")) {
        POINT pt{skin->GetPos().left, 0};
        ClientToScreen(m_hWnd, &pt);
        x = pt.x - kSkinPopupLeft;
    }
    // The chooser keeps the choice in the player's profile.
    TUikitHost host = UikitHost();
    const CNcDataProfile* profile = m_pProfile;
    // Only this one callback of the copied host is replaced; its other settings stay. The lambda
    // holds the bare profile pointer and not the frame, so the profile must outlive the host's use
    // of it. RunPlayer keeps its profile on the stack for the whole message loop.
    host.writeProfile = [profile](const char* section, const char* key, const char* value) {
        profile->SetString(section, key, value);
    };
    SetUikitHost(host);
    TSkinCfgStyle style;
    style.corner = "4,4,4,4";
    style.section = kPlayerSection;
    new CWndSkinCfg(x, clicked.bottom + wnd.top, style);
}

// The message hands over ownership of the parameter block in wParam. Nothing in it is needed here,
// so it is just freed; deleting a null pointer does nothing.
LRESULT CMainFrame::OnMenuNotify(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    delete reinterpret_cast<ContextMenuParam*>(wParam);
    return 0;
}

// Owns the block in wParam and must free it on each path. Language items are looked up in
// kLanguageItems first and return at once; other names fall through to the add items, and an
// unknown name does nothing.
LRESULT CMainFrame::OnMenuCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    auto* item = reinterpret_cast<ContextMenuParam*>(wParam);
    if (!item) return 0;
    // A copy, because the block that holds the name is deleted on the next line.
    const std::string name = item->szItemName;
    delete item;
    for (const TLanguageItem& l : kLanguageItems) {
        if (name != l.item) continue;
        // Choosing the language already in use neither reloads the strings nor writes the profile.
        if (CPaintManagerUI::GetLanguage() == l.language) return 0;
        // The language is set before the reload, since LoadLangStrings takes no argument and has
        // only the current setting to go by. The profile gets the name, not the number.
        CPaintManagerUI::SetLanguage(l.language);
        CPaintManagerUI::LoadLangStrings();
        m_pProfile->SetString(kPlayerSection, "language", l.profileName);
        return 0;
    }
    if (name == "Add_LocalFile") AddLocalFiles();
    if (name == "Add_BackupFile") AddBackupFolder();
    return 0;
}

// bHandled is set after the base handler has run, so whatever the base left there is overridden.
// An open error still on display is shown again by its number, which lets its text be fetched in
// the new language.
LRESULT CMainFrame::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    bHandled = TRUE;
    RefreshPlayControls();
    if (m_nShownError) ShowOpenError(m_nShownError);
    return 0;
}

void CMainFrame::AddLocalFiles() {
    std::vector<char> buffer(kMultiChoiceChars, '\0');
    const std::string filter = PlayerFileFilter();
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    // The structure only points into filter and buffer, so both must stay alive and unmoved until
    // GetOpenFileNameA returns.
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kMultiChoiceChars;
    // The chooser opens where the last file was taken from, and takes only files that exist.
    const std::string last = m_pProfile->GetString(kListSection, "localfilepath", "");
    // Cuts the stored path at its last slash: "/rec/day1/a.asf" gives "/rec/day1". A path with no
    // slash, or an empty one, gives an empty folder, and the chooser then gets a null start
    // folder.
    const std::string lastFolder =
        last.substr(0, last.find_last_of('/') == std::string::npos ? 0 : last.find_last_of('/'));
    ofn.lpstrInitialDir = lastFolder.empty() ? nullptr : lastFolder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // The offset is checked as well as the result, because all the parsing below starts from it.
    if (!GetOpenFileNameA(&ofn) || ofn.nFileOffset == 0 || ofn.nFileOffset >= kMultiChoiceChars) return;
    // The folder comes first (in a multiple choice ended by a zero), then the names.
    std::string folder(buffer.data(), strnlen(buffer.data(), ofn.nFileOffset));
    if (folder.empty() || folder.back() != '/') folder += '/';
    // Each step passes one name and its zero; an empty name or the end of the buffer stops the
    // walk. A single choice is simply a list of one.
    for (size_t at = ofn.nFileOffset; at < buffer.size() && buffer[at] != '\0';) {
        const size_t len = strnlen(buffer.data() + at, buffer.size() - at);
        const std::string path = folder + std::string(buffer.data() + at, len);
        at += len + 1;
        // Stored for each name before it is added, so the last name chosen is what remains, even
        // if AddFile turns it down.
        m_pProfile->SetString(kListSection, "localfilepath", path.c_str());
        u32 id = 0;
        // Only a result of 1 gives a new row; for other results the file is passed over and the
        // walk goes on.
        if (m_tContext.AddFile(path, &id) == 1) AddRow(*m_tContext.FindFile(id));
    }
}

// Returns an empty string on cancel or when the choice has no file system path; the profile is
// written only on success.
std::string CMainFrame::ChooseBackupFolder() {
    char name[MAX_PATH] = {};
    BROWSEINFOA bi{};
    bi.hwndOwner = m_hWnd;
    bi.pszDisplayName = name;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpszTitle = LangStr(kStrChooseBackupFolder);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&bi);
    if (!chosen) return std::string();
    char path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListA(chosen, path);
    // The item list belongs to the caller. It is freed before the result is tested, so the failure
    // path releases it too.
    CoTaskMemFree(chosen);
    if (!ok || !*path) return std::string();
    m_pProfile->SetString(kListSection, "bakcupfilepath", path);
    return path;
}

void CMainFrame::AddBackupFolder() {
    const std::string folder = ChooseBackupFolder();
    u32 id = 0;
    if (folder.empty() || m_tContext.AddFile(folder, &id) != 1) return;
    // The entry was just added under this id, so the lookup is expected to find it. A folder that
    // is not a backup folder still gets its row, marked as failed.
    TLocalPlayFile* f = m_tContext.FindFile(id);
    (IsBackupFolder(folder) ? f->m_bBackup : f->m_bFailed) = 1;
    AddRow(*f);
}

void CMainFrame::OpenBackupFolder() {
    const std::string folder = ChooseBackupFolder();
    if (!folder.empty()) OpenPath(folder);
}
