// The main frame's play list: adding entries (open, drop, the command line and the hand-off),
// showing them as rows with their icons, opening, walking and pruning them.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"
#include "platform/osp/osp.h"
#include "recplayer/app/backup_folder_name.h"
#include "recplayer/app/main_frame.h"

namespace {

constexpr char kListSection[] = "nvrplayerlist";
// RowText fills this with a zero, the icon's file name, another zero and the display name. AddRow
// and RefreshFileIcons both go through it, so a row keeps one layout however often its icon
// changes.
constexpr char kRowFormat[] = " {x %d}{i %s}{x %d} %s";
constexpr char kIconFile[] = "playback_download_file.png";
constexpr char kIconFolder[] = "playerfileinfoicon.png";
constexpr char kIconFail[] = "playback_download_flag_fail.png";
constexpr char kIconPlay[] = "playerfileplayicon.png";
constexpr char kIconFinish[] = "playback_download_flag_finish.png";
constexpr int kStrOpenError = 37;
// A seek past the data of a file cut short; a file whose streams no decoder plays.
constexpr int kStrDataEnded = 64800;
constexpr int kStrUnknownFormat = 64801;

std::string DisplayName(const std::string& path) {
    // Both separators count, so "/rec/a.mp4" and "rec\a.mp4" both give "a.mp4". A path that ends
    // in a separator gives an empty name.
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string RowText(const char* icon, const char* path) {
    // snprintf cuts a longer row at 399 characters and still ends it with a null, so an overlong
    // name is shortened and never overruns the buffer.
    char text[400];
    snprintf(text, sizeof text, kRowFormat, 0, icon, 0, DisplayName(path).c_str());
    return text;
}

// The icon of an entry that is not current.
const char* ListIcon(const TLocalPlayFile& f) {
    // The failed mark wins over the backup mark, so a backup folder that could not be opened shows
    // the fail icon.
    if (f.m_bFailed) return kIconFail;
    return f.m_bBackup ? kIconFolder : kIconFile;
}

}  // namespace

// The path must exist as a directory now and also carry a backup folder's name. A listed folder
// that has since vanished gives false, and FillFileList then marks it failed.
bool IsBackupFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && IsBackupFolderName(path);
}

// A linear search of the list's top-level rows for the entry id that AddRow stored. The tree keeps
// ownership of the node, and the result is null when there is no list yet or no row has the id.
CPlaybackListUI::Node* CMainFrame::RowOf(u32 id) const {
    if (!m_pList) return nullptr;
    for (const auto& node : m_pList->GetRoot()->children)
        if (node->userValue == id) return node.get();
    return nullptr;
}

void CMainFrame::AddRow(const TLocalPlayFile& file) {
    if (!m_pList) return;
    const std::string text = RowText(ListIcon(file), file.m_szPath);
    CPlaybackListUI::Node* node = m_pList->AddItem(text.c_str());
    if (!node) return;
    // The row reads exactly as the icon refresh writes it (no indent of the list's own).
    node->element->SetText(text.c_str());
    // The id is the only tie between a row and its entry. RowOf, OnListItemActivate and
    // OnRemoveFile all go through it, so a row without it could not be played, removed or given a
    // new icon.
    node->userValue = file.m_dwId;
    node->element->SetToolTip(DisplayName(file.m_szPath).c_str());
}

void CMainFrame::SelectListRow(u32 id) {
    CPlaybackListUI::Node* node = RowOf(id);
    // This moves only the highlight. The current entry is set separately through SetCurrentFile,
    // so callers that need both must do both.
    if (node) m_pList->SelectItem(m_pList->GetItemIndex(node->element));
}

void CMainFrame::RefreshFileIcons() {
    const int state = m_tContext.m_nPlayState;
    for (const auto& f : m_tContext.Files()) {
        CPlaybackListUI::Node* node = RowOf(f->m_dwId);
        if (!node) continue;
        const char* icon = ListIcon(*f);
        // Only the current entry's icon depends on the play state. Playing or paused gives the
        // play icon; otherwise a failed entry gets the fail icon and any other the finish icon.
        if (f->m_bCurrent)
            icon = state == kPlayStatePlaying || state == kPlayStatePaused ? kIconPlay
                   : f->m_bFailed                                          ? kIconFail
                                                                           : kIconFinish;
        node->element->SetText(RowText(icon, f->m_szPath).c_str());
    }
}

void CMainFrame::FillFileList() {
    m_pList = static_cast<CPlaybackListUI*>(m_PaintManager.FindControl("localplayer_list"));
    if (!m_pList) return;
    m_tContext.LoadFileList(*m_pProfile);
    for (const auto& f : m_tContext.Files()) {
        // The mark must be set before AddRow, which picks the row's icon from it. An entry that is
        // not a playable file counts as a backup if its folder passes the check, and as failed if
        // not.
        if (!IsPlayableFile(f->m_szPath)) {
            (IsBackupFolder(f->m_szPath) ? f->m_bBackup : f->m_bFailed) = 1;
        }
        AddRow(*f);
    }
    if (!m_tContext.Files().empty()) {
        // The first entry becomes current but does not start: the state is ready, so play waits
        // for the user.
        const u32 first = m_tContext.Files().front()->m_dwId;
        SelectListRow(first);
        m_tContext.SetCurrentFile(first);
        m_tContext.m_nPlayState = kPlayStateReady;
    } else {
        m_tContext.m_nPlayState = kPlayStateNone;
    }
}

void CMainFrame::StopBeforeSwitching() {
    // When Stop reports an error, the state and the controls stay as they were.
    if (m_tContext.Stop() != 0) return;
    // The state stays "none" only while there is also no current entry; in every other case a
    // stopped player is ready to play again.
    if (m_tContext.m_nPlayState != kPlayStateNone || m_tContext.GetCurrentFile())
        m_tContext.m_nPlayState = kPlayStateReady;
    RefreshPlayControls();
}

void CMainFrame::OnPlayFailed(TLocalPlayFile* file, int rc) {
    // The mark stays on the entry until a later open succeeds, and ListIcon and RefreshFileIcons
    // read it from there.
    file->m_bFailed = 1;
    m_tContext.m_nPlayState = kPlayStateReady;
    RefreshPlayControls();
    ShowOpenError(rc == kErrNoPlayableStream ? kStrUnknownFormat : kStrOpenError);
}

void CMainFrame::ShowOpenError(int text) {
    m_nShownError = text;
    SetTextOf("localplayer_playing_file", LangStr(text));
    if (!m_pMediaWnd || !*LangStr(text)) return;
    // The error text lies on the media window's background area, which shows with it.
    m_pMediaWnd->ShowBackground(true);
    m_pMediaWnd->ShowErrorText(LangStr(text));
}

void CMainFrame::EndAtDataEnd() {
    StopBeforeSwitching();
    ShowOpenError(kStrDataEnded);
}

// Opens the entry and starts it, but neither stops what played before nor makes the entry current.
// Callers run StopBeforeSwitching and select the entry first.
void CMainFrame::PlayFileItem(TLocalPlayFile* file) {
    if (!file) return;
    SelectListRow(file->m_dwId);
    PlaceMediaWnd();
    int vStart = 0, vPlay = 0, aStart = 0, aPlay = 0;
    m_pProfile->GetDecoderBuf(&vStart, &vPlay, &aStart, &aPlay);
    int rc = 0;
    if (!IsPlayableFile(file->m_szPath) && IsBackupFolder(file->m_szPath)) {
        file->m_bBackup = 1;
        // The scale is moved only after a successful open, as the start time comes from the opened
        // backup. A start of 125 seconds has remainder 5, so the view begins at 120.
        rc = m_tContext.OpenBackupAndPlay(file->m_szPath, m_hMedia, m_hWnd, vStart, vPlay, aStart, aPlay);
        // The scale starts at the backup's start, on a whole minute.
        if (rc == 0)
            if (CBakcupRecScaleUI* scale = BackupScale())
                scale->SetViewStart(m_tContext.m_dwBackupStart - m_tContext.m_dwBackupStart % 60);
    } else if (IsPlayCtrlFile(file->m_szPath)) {
        rc = m_tContext.OpenPlayCtrlAndPlay(file->m_szPath, m_hMedia, m_hWnd);
    } else {
        rc = m_tContext.OpenAndPlay(file->m_szPath, m_hMedia, m_hWnd, vStart, vPlay, aStart, aPlay);
    }
    if (rc != 0) {
        OspPrintf(TRUE, FALSE, "[recplayer] open of %s failed, code %d\n", file->m_szPath, rc);
        OnPlayFailed(file, rc);
        return;
    }
    // A successful open clears an earlier failure, so an entry that failed once, say while its
    // disk was missing, loses the fail icon.
    file->m_bFailed = 0;
    m_nShownError = 0;
    if (m_pMediaWnd) m_pMediaWnd->ResetTips();
    RefreshPlayControls();
}

void CMainFrame::OpenPath(const std::string& path) {
    u32 id = 0;
    // A negative result means the path was refused and 1 means a new entry. Otherwise the id is
    // that of an entry already listed, which gets no second row but is still played.
    const int added = m_tContext.AddFile(path, &id);
    if (added < 0) {
        if (path.empty()) return;
        ShowOpenError(kStrOpenError);
        return;
    }
    if (added == 1) {
        TLocalPlayFile* f = m_tContext.FindFile(id);
        if (!IsPlayableFile(path)) (IsBackupFolder(f->m_szPath) ? f->m_bBackup : f->m_bFailed) = 1;
        AddRow(*f);
    }
    StopBeforeSwitching();
    if (!m_tContext.SetCurrentFile(id)) return;
    PlayFileItem(m_tContext.GetCurrentFile());
}

void CMainFrame::OpenLocalFile() {
    char file[MAX_PATH] = {};
    std::string last = m_pProfile->GetString(kListSection, "localfilepath", "");
    // The last path is offered only if it fits with its terminating null; a longer one leaves the
    // field empty instead of cut.
    if (!last.empty() && last.size() < sizeof file) snprintf(file, sizeof file, "%s", last.c_str());
    const std::string filter = PlayerFileFilter();
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // The chooser opens in the last file's folder, and takes only files that exist.
    const std::string lastFolder =
        last.substr(0, last.find_last_of('/') == std::string::npos ? 0 : last.find_last_of('/'));
    // "/rec/a.mp4" gives "/rec". A path without a slash, or a file directly under "/", gives an
    // empty folder, and null leaves the choice to the chooser.
    ofn.lpstrInitialDir = lastFolder.empty() ? nullptr : lastFolder.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!GetOpenFileNameA(&ofn)) return;
    // The path is stored before the open, so the next chooser starts there even if this file fails
    // to play.
    m_pProfile->SetString(kListSection, "localfilepath", file);
    OpenPath(file);
}

void CMainFrame::OnDropFiles(HDROP drop) {
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    TLocalPlayFile* first = nullptr;
    for (UINT i = 0; i < count; ++i) {
        // A path the list cannot hold whole is refused, not cut.
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        // The length leaves out the terminating null, so the longest accepted path has MAX_PATH -
        // 1 characters.
        if (length == 0 || length >= MAX_PATH) continue;
        char path[MAX_PATH] = {};
        if (DragQueryFileA(drop, i, path, sizeof path) != length) continue;
        u32 id = 0;
        // Only new entries go on. Dropping files that are all listed already therefore changes
        // nothing and leaves the current play running, unlike OpenPath, which plays a listed file
        // again.
        if (m_tContext.AddFile(path, &id) != 1) continue;
        TLocalPlayFile* f = m_tContext.FindFile(id);
        if (!IsPlayableFile(path)) (IsBackupFolder(path) ? f->m_bBackup : f->m_bFailed) = 1;
        AddRow(*f);
        // The pointer is held while later files are added, so entries must keep their address as
        // the list grows.
        if (!first) first = f;
    }
    if (first) {
        StopBeforeSwitching();
        m_tContext.SetCurrentFile(first->m_dwId);
        PlayFileItem(first);
    }
    // The loop skips bad paths with continue and never returns early, so the drop handle is
    // released on every path.
    DragFinish(drop);
}

void CMainFrame::OnListItemActivate(TNotifyUI& msg) {
    CControlUI* row = msg.pSender;
    // The class and index checks come before the cast below, because only a row of this list
    // carries a node pointer in its tag.
    if (!m_pList || !row || strcmp(row->GetClass(), "ListLabelElementUI") != 0 || m_pList->GetItemIndex(row) < 0)
        return;
    auto* node = reinterpret_cast<CPlaybackListUI::Node*>(row->GetTag());
    if (!node || !m_tContext.FindFile(node->userValue)) return;
    StopBeforeSwitching();
    m_tContext.SetCurrentFile(node->userValue);
    PlayFileItem(m_tContext.GetCurrentFile());
}

void CMainFrame::OnNextFile() {
    // The neighbour is selected before anything stops, so at the end of the list the press leaves
    // the current play undisturbed.
    if (!m_tContext.SelectNextFile()) return;
    StopBeforeSwitching();
    PlayFileItem(m_tContext.GetCurrentFile());
}

void CMainFrame::OnPrevFile() {
    if (!m_tContext.SelectPrevFile()) return;
    StopBeforeSwitching();
    PlayFileItem(m_tContext.GetCurrentFile());
}

// The backup's play time, as the date and time it was recorded; 0 is the end of its data.
void CMainFrame::OnRecTime(LPARAM time) {
    const int state = m_tContext.m_nPlayState;
    // Time notices that arrive after a stop are dropped; a late 0 would otherwise be taken for the
    // end of a file.
    if (state != kPlayStatePlaying && state != kPlayStatePaused) return;
    if (time == 0) return OnFileEnd();
    const time_t t = time_t(u32(time));
    struct tm lt {};
    localtime_r(&t, &lt);
    char text[64];
    snprintf(text, sizeof text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
             lt.tm_hour, lt.tm_min, lt.tm_sec);
    SetTextOf("player_time_info", text);
    if (CBakcupRecScaleUI* scale = BackupScale()) scale->SetProgressTime(u32(time));
}

// The end of a file plays the entry after it; after the last entry playing stops.
void CMainFrame::OnFileEnd() {
    const int state = m_tContext.m_nPlayState;
    if (state != kPlayStatePlaying && state != kPlayStatePaused) return;
    // Stopping leaves the playing state, so a second end notice that arrives before another entry
    // plays is ignored by the check above.
    StopBeforeSwitching();
    if (m_tContext.SelectFollowingFile()) PlayFileItem(m_tContext.GetCurrentFile());
}

void CMainFrame::OnRemoveFile() {
    m_nShownError = 0;
    if (m_pMediaWnd) m_pMediaWnd->ResetTips();
    if (!m_pList) return;
    const int index = m_pList->GetCurSel();
    CControlUI* row = index >= 0 ? m_pList->GetItemAt(index) : nullptr;
    auto* node = row ? reinterpret_cast<CPlaybackListUI::Node*>(row->GetTag()) : nullptr;
    TLocalPlayFile* f = node ? m_tContext.FindFile(node->userValue) : nullptr;
    if (!f) return;
    // The id and both flags are copied now, because RemoveFile ends the entry's life and
    // StopBeforeSwitching changes the play state.
    const u32 id = f->m_dwId;
    const bool current = f->m_bCurrent != 0;
    const bool playing = m_tContext.m_nPlayState == kPlayStatePlaying || m_tContext.m_nPlayState == kPlayStatePaused;
    if (current) StopBeforeSwitching();
    if (!m_tContext.RemoveFile(id)) return;
    m_pList->RemoveNode(node);
    if (current) {
        // The id still marks the place of the removed entry, so the search for a successor can
        // start from it. If one is found, it plays only if the removed entry was playing or
        // paused.
        if (!m_tContext.SelectFileAfter(id)) {
            m_tContext.m_nPlayState = kPlayStateNone;
            RefreshPlayControls();
            return;
        }
        if (playing) {
            PlayFileItem(m_tContext.GetCurrentFile());
        } else {
            SelectListRow(m_tContext.GetCurrentFile()->m_dwId);
            RefreshPlayControls();
        }
        return;
    }
    u32 next = 0;
    // The removed entry was not the current one, so only the highlight moves and what plays goes
    // on.
    if (m_tContext.GetNextFileId(id, &next)) {
        SelectListRow(next);
    } else {
        m_tContext.m_nPlayState = kPlayStateNone;
        RefreshPlayControls();
    }
}

void CMainFrame::OnClearFiles() {
    if (!m_pList) return;
    if (m_tContext.Stop() == 0) m_tContext.m_nPlayState = kPlayStateNone;
    m_tContext.ClearFileList();
    while (!m_pList->GetRoot()->children.empty()) m_pList->RemoveNode(m_pList->GetRoot()->children.back().get());
    SetTextOf("localplayer_playing_file", "");
    m_nShownError = 0;
    RefreshPlayControls();
}
