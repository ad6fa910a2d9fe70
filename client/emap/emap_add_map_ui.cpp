/*
 * Asks for a name and a picture file and creates a picture map from them. The placement has to be
 * set before the window is created, since OnWindowInit positions the window from it. InitWindow
 * binds the controls, and a null m_pName afterwards marks a failed binding. Browsing fills the
 * path edit; Commit then checks both inputs, builds the record and calls the data manager, and the
 * dialog accepts only when CreateMap returns nonzero.
 */
#include "client/emap/emap_add_map_ui.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/emap/emap_find_control.h"
#include "client/emap/emap_name_rules.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/drag_windows.h"
#include "compat/uitk/button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr int kScreenMargin = 8;
// The chooser may be resized (the chooser window of the toolkit always can).
constexpr DWORD kOfnEnableSizing = 0x00800000;
// Label and pattern are each ended by a zero byte, and an empty string closes the list. The array
// keeps those inner zeros, which a std::string built from the literal would cut off at the first
// one.
const char kPictureFilter[] = "File(*.JPEG;*.JPG;*.BMP)\0*.JPEG;*.JPG;*.BMP\0\0";

// A directory counts as missing too, since only a regular file passes.
bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CEMapAddMapUI::CEMapAddMapUI(CNCDataEMapManagerEx* manager, TEMapDlgEnv env)
    : CEMapNameDialog({"emap_add_map_name", "emap_add_map_ok", "emap_add_map_cancel", "closebtn"}, manager,
                      std::move(env)) {
    m_tAddInfo.Type = EMAP_TYPE_PICTURE;
    if (m_pManager) m_strDataFolder = m_pManager->GetConfigPathWithSlash();
    On(uinotify::kEnTextchanged, "emap_add_map_name", [this](TNotifyUI&) { OnNameChanged(); });
    On(uinotify::kBnClick, "emap_add_map_open", [this](TNotifyUI&) { OnBrowse(); });
}

void CEMapAddMapUI::SetPlacement(uint8_t parent, int x, int y) { SetPlacement(parent, x, y, TEMapRect{}); }

// The stored point is already shifted, and OnWindowInit adds 8 more on each axis: (100, 100) is
// stored as (88, 108), and the window goes to (96, 116) if the screen has room.
void CEMapAddMapUI::SetPlacement(uint8_t parent, int x, int y, const TEMapRect& rect) {
    m_byParentId = parent;
    m_nPosX = x - 12;
    m_nPosY = y + 8;
    m_tRect = rect;
}

void CEMapAddMapUI::InitWindow() {
    CControlUI* found[6] = {};
    const char* names[6] = {"emap_add_map_name", "emap_add_map_picpath", "emap_add_map_open",
                            "EMapAddMap_name",   "emap_add_map_ok",      "emap_add_map_cancel"};
    if (!FindControls(names, found, 6)) return;
    m_pName = dynamic_cast<CEditUI*>(found[0]);
    m_pPicPath = dynamic_cast<CEditUI*>(found[1]);
    m_pOpen = dynamic_cast<CButtonUI*>(found[2]);
    if (!m_pName || !m_pPicPath || !m_pOpen) {
        // Clearing m_pName makes a partly bound dialog count as unbound, so OnWindowInit,
        // OnNameChanged and Commit return before they touch the other controls.
        m_pName = nullptr;
        return;
    }
    SetShown("EMapAddMap", true);
    SetShown("EMapAddMap_name", true);
}

void CEMapAddMapUI::OnWindowInit() {
    if (!m_pName) return;
    m_pName->SetMaxChar(260);
    m_pPicPath->SetReadOnly(true);
    // At the stored point moved by 8 pixels, kept 8 pixels inside the monitor's work area.
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int x = m_nPosX + kScreenMargin, y = m_nPosY + kScreenMargin;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (::GetMonitorInfoA(::MonitorFromPoint(POINT{m_nPosX, m_nPosY}, MONITOR_DEFAULTTONEAREST), &mi)) {
        // With a work area ending at 1920 and a window 500 wide, x is at most 1920 - 8 - 500 =
        // 1412. If the monitor query fails, the position is used without this limit.
        x = std::min(x, int(mi.rcWork.right) - kScreenMargin - w);
        y = std::min(y, int(mi.rcWork.bottom) - kScreenMargin - h);
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bStarted = true;
    TakeKeys(m_pName);
}

void CEMapAddMapUI::OnNameChanged() {
    if (!m_pName) return;
    CleanName(m_pName, EMAP_MAP_NAME_CHARS);
    if (!m_pOpen->IsEnabled()) m_pOpen->SetEnabled(true);
}

bool ChooseEMapPicture(HWND owner, std::string* path) {
    CFileDialogST chooser(true, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | kOfnEnableSizing,
                          kPictureFilter, owner);
    // The path is written only on acceptance, so after a cancel the caller's string is unchanged.
    if (chooser.DoModal() != 1) return false;
    *path = chooser.GetPathName();
    return true;
}

void CEMapAddMapUI::OnBrowse() {
    if (!m_pPicPath) return;
    std::string path;
    if (ChooseEMapPicture(m_hWnd, &path)) m_pPicPath->SetText(path.c_str());
    m_pOpen->SetFocus();
}

bool CEMapAddMapUI::Commit() {
    if (!m_pName || !m_pManager) return false;
    const std::string name = m_pName->GetText().GetData();
    const std::string picture = m_pPicPath->GetText().GetData();
    if (!NameFits(m_pName, EMAP_MAP_NAME_CHARS)) return false;
    if (picture.empty()) {
        Say(LangStr(41170));
        return false;
    }
    // The file may have gone since it was chosen, so it is looked up now, before a map is made of
    // it.
    if (!FileExists(picture)) {
        Say(LangStr(41104));
        return false;
    }
    if (m_pManager->MapNameExists(m_byParentId, name.c_str())) {
        Say(LangStr(41103));
        return false;
    }
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(a.szName, name.c_str());
    CopyEMapText(a.szFilePath, m_pManager->MakeMapDataFileName(m_byParentId, name.c_str()).c_str());
    CopyEMapText(a.szPicPath, picture.c_str());
    a.LeftPos = m_tRect.left, a.RightPos = m_tRect.right, a.TopPos = m_tRect.top, a.BottomPos = m_tRect.bottom;
    // Kept before the creation is tried, so AddInfo() also shows the record of an attempt that
    // failed.
    m_tAddInfo = a;
    // A failed creation leaves the dialog open; the data manager says why in its log.
    return m_pManager->CreateMap(a, m_byParentId) != 0;
}

int RunEMapAddMapDialog(HWND owner, CNCDataEMapManagerEx* manager, uint8_t parent, POINT screen, const TEMapRect& rect,
                        TEMapDlgEnv env) {
    auto dlg = std::make_unique<CEMapAddMapUI>(manager, std::move(env));
    dlg->SetPlacement(parent, screen.x, screen.y, rect);
    // A result of 0 means that no window came up, which keeps it apart from the 1 and 2 of a
    // finished dialog.
    if (!dlg->Create(owner, "EMapAddMap", 0x96C80000, 0x20000, 0, 0, CEMapAddMapUI::kWidth, CEMapAddMapUI::kHeight))
        return 0;
    return int(dlg->ShowModal());
}
