/*
 * Shows the client's own window for opening a file, saving one or picking a folder. RunFileChooser
 * creates it and waits in ShowModal; OnWindowInit fills it from the request, Enter changes
 * m_folder, and Refresh reads that folder into m_entries and the list. Buttons, Return and
 * activated rows lead to Accept, which either opens a folder, shows a tip or ends in Choose.
 * m_folder and m_entries hold UTF-8 and are converted to the ANSI code page for the folder field
 * and the list.
 */
#include "client/uikit/file_chooser.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"

namespace fs = std::filesystem;
using corvane::win32::ChooserKind;
using corvane::win32::ChooserRequest;

namespace {

const UINT kTipTimer = 0x4601;
const UINT kTipMs = 3000;

// Folders of the system: the root itself, and these with everything below them.
const char* const kSystemTrees[] = {"/bin",  "/boot", "/dev",  "/etc", "/lib", "/lib32", "/lib64", "/libx32",
                                    "/proc", "/run",  "/sbin", "/sys", "/usr", "/var",   "/opt",   "/srv"};

// Goes through UTF-16, as Windows code pages have no direct conversion. Lengths are passed
// explicitly, so no terminator is counted. When either step fails the text comes back unchanged.
std::string Convert(const std::string& text, UINT from, UINT to) {
    if (text.empty()) return text;
    int wide = MultiByteToWideChar(from, 0, text.data(), int(text.size()), nullptr, 0);
    if (wide <= 0) return text;
    std::vector<WCHAR> w(size_t(wide) + 1);
    MultiByteToWideChar(from, 0, text.data(), int(text.size()), w.data(), wide);
    int bytes = WideCharToMultiByte(to, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return text;
    std::string out(size_t(bytes), '\0');
    WideCharToMultiByte(to, 0, w.data(), wide, out.data(), bytes, nullptr, nullptr);
    return out;
}

// Cuts "*.jpg; *.bmp" into "*.jpg" and "*.bmp". Blanks before a pattern are dropped, those after
// it are kept, and empty pieces are skipped.
std::vector<std::string> SplitPatterns(const std::string& patterns) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        // In a piece of blanks only, the search gives npos and erase clears the whole piece.
        one.erase(0, one.find_first_not_of(' '));
        if (!one.empty()) out.push_back(one);
        start = end + 1;
    }
    return out;
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return tolower(x) < tolower(y); });
}

}  // namespace

std::string AcpTextToUtf8(const std::string& acp) { return GetACP() == CP_UTF8 ? acp : Convert(acp, CP_ACP, CP_UTF8); }
std::string Utf8ToAcpText(const std::string& utf8) {
    return GetACP() == CP_UTF8 ? utf8 : Convert(utf8, CP_UTF8, CP_ACP);
}

// Falls back to the temporary folder when HOME is unset, empty or not a folder.
std::string UserHomeFolder() {
    const char* home = getenv("HOME");
    std::error_code ec;
    if (home && *home && fs::is_directory(home, ec)) return home;
    return fs::temp_directory_path(ec).string();
}

bool IsSystemFolder(const std::string& utf8Path) {
    std::error_code ec;
    // Resolves links and "..", so that "/home/../etc" counts as "/etc". The weak form also accepts
    // a path whose last parts do not exist.
    fs::path p = fs::weakly_canonical(fs::path(utf8Path), ec);
    if (ec) p = fs::path(utf8Path).lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    if (s.empty() || s == "/") return true;
    for (const char* tree : kSystemTrees) {
        std::string t = tree;
        // The slash is part of the comparison: "/usr/share" belongs to "/usr", "/usrdata" does
        // not.
        if (s == t || s.compare(0, t.size() + 1, t + "/") == 0) return true;
    }
    return false;
}

CFileChooserWnd::CFileChooserWnd(ChooserRequest request) : m_request(std::move(request)) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(uinotify::kBnClick, "OKBtn", [this](TNotifyUI&) { Accept(); });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { CloseWith(2); });
    On(uinotify::kBnClick, "CloseBtn", [this](TNotifyUI&) { CloseWith(2); });
    // The parent of "/" is "/" itself, so at the root this only reads the folder again.
    On(uinotify::kBnClick, "UpBtn", [this](TNotifyUI&) { Enter(fs::path(m_folder).parent_path().string()); });
    On(uinotify::kBnClick, "NewFolderBtn", [this](TNotifyUI&) { MakeFolder(); });
    On(uinotify::kCbnItemselect, "FilterCombo", [this](TNotifyUI&) { Refresh(); });
    On(uinotify::kLnItemselect, "EntryList", [this](TNotifyUI& m) { OnRowSelected(int(m.wParam)); });
    // Rows get no name in Refresh, so any sender is taken and OnRowActivated looks it up in the
    // list.
    On(uinotify::kLenItemactivate, nullptr, [this](TNotifyUI& m) { OnRowActivated(m.pSender); });
}

// Return goes straight to Accept here; the base's default button and its check of the focus are
// not used.
LRESULT CFileChooserWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        CloseWith(2);
        return 1;
    }
    if (wParam == VK_RETURN) {
        Accept();
        return 1;
    }
    return 0;
}

void CFileChooserWnd::OnWindowInit() {
    const char* title = m_request.title.c_str();
    if (!*title) {
        switch (m_request.kind) {  // the default caption of each kind
            case ChooserKind::Open: title = LangStr(59901); break;
            case ChooserKind::Save: title = LangStr(59902); break;
            case ChooserKind::Folder: title = LangStr(59903); break;
        }
    }
    SetTextOf("ChooserTitle", title);
    ::SetWindowTextA(m_hWnd, title);
    bool folderMode = m_request.kind == ChooserKind::Folder;
    SetShown("NameLabel", !folderMode);
    SetShown("FolderNameLabel", folderMode);
    SetShown("FilterRow", !folderMode && !m_request.filters.empty());
    if (auto* combo = Ctl<CComboUI>("FilterCombo")) {
        for (const auto& [description, patterns] : m_request.filters) {
            auto* item = new CListLabelElementUI;
            item->SetText((description + " (" + patterns + ")").c_str());
            combo->Add(item);
        }
        int index = m_request.filterIndex;
        // An index outside the filters selects the first one.
        if (index < 0 || index >= int(m_request.filters.size())) index = 0;
        if (!m_request.filters.empty()) combo->SelectItem(index);
    }
    std::string start = m_request.initialDir;
    std::replace(start.begin(), start.end(), '\\', '/');
    start = AcpTextToUtf8(start);
    std::error_code ec;
    // The order matters: Enter comes last because it already changes the folder when it succeeds.
    // If any test fails, the window starts in the home folder. System folders are refused only as
    // a starting place; the user can still go there.
    if (start.empty() || !fs::is_directory(start, ec) || IsSystemFolder(start) || !Enter(start))
        Enter(UserHomeFolder());
    // The caller's proposed name, without any folder part, and typing goes to the name field
    // from the start, as in any file dialog.
    std::string proposed = m_request.initialFile;
    std::replace(proposed.begin(), proposed.end(), '\\', '/');
    // "rec/cam1.avi" leaves "cam1.avi".
    if (const size_t slash = proposed.find_last_of('/'); slash != std::string::npos) proposed.erase(0, slash + 1);
    if (!proposed.empty() && m_request.kind != ChooserKind::Folder)
        SetTextOf("NameEdit", AcpTextToUtf8(proposed).c_str());
    // The proposed name is selected, so that a typed name takes its place.
    if (CControlUI* name = m_PaintManager.FindControl("NameEdit")) {
        name->SetFocus();
        if (auto* edit = dynamic_cast<CEditUI*>(name); edit && !proposed.empty()) edit->SetSel(0, -1);
    }
}

// m_folder changes only after every check has passed, so a failed call leaves the old folder and
// its list in place. It is stored in canonical form, which Accept relies on when it compares the
// folder field with it.
bool CFileChooserWnd::Enter(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    if (ec || !fs::is_directory(p, ec)) {
        Tip(LangStr(59911));
        return false;
    }
    // A folder can exist and still not be readable; opening it once shows that before the switch.
    fs::directory_iterator probe(p, ec);
    if (ec) {
        Tip(LangStr(59911));
        return false;
    }
    m_folder = p.string();
    SetTextOf("FolderEdit", Utf8ToAcpText(m_folder).c_str());
    Refresh();
    return true;
}

bool CFileChooserWnd::Matches(const std::string& name) const {
    if (m_request.filters.empty()) return true;
    int index = 0;
    // Without a selection GetCurSel is negative, and the first filter applies.
    if (auto* combo = m_PaintManager.FindControl("FilterCombo"))
        if (auto* c = dynamic_cast<CComboUI*>(combo)) index = std::max(0, c->GetCurSel());
    if (index >= int(m_request.filters.size())) index = 0;
    for (const auto& pattern : SplitPatterns(m_request.filters[size_t(index)].second))
        if (fnmatch(AcpTextToUtf8(pattern).c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    return false;
}

// Row i of the list stands for m_entries[i]. Both are rebuilt together here, and the row handlers
// depend on that order.
void CFileChooserWnd::Refresh() {
    m_entries.clear();
    std::error_code ec;
    // A read error ends the loop without an exception, and the entries found so far are shown.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // Has its own error code, since an entry whose type cannot be read must not end the loop
        // through `ec`.
        std::error_code typeError;
        bool folder = it->is_directory(typeError);
        if (!folder && (m_request.kind == ChooserKind::Folder || !Matches(name))) continue;
        m_entries.push_back({name, folder});
    }
    std::sort(m_entries.begin(), m_entries.end(), [](const TEntry& a, const TEntry& b) {
        // Folders come before files, each group sorted by name without regard to case.
        if (a.folder != b.folder) return a.folder;
        return LessNoCase(a.name, b.name);
    });
    auto* list = Ctl<CListUI>("EntryList");
    if (!list) return;
    list->RemoveAll();
    for (const auto& e : m_entries) {
        auto* row = new CListLabelElementUI;
        row->SetText((Utf8ToAcpText(e.name) + (e.folder ? "/" : "")).c_str());
        list->Add(row);
    }
}

void CFileChooserWnd::OnRowSelected(int row) {
    if (row < 0 || row >= int(m_entries.size())) return;
    const TEntry& e = m_entries[size_t(row)];
    // Only a row of the kind being chosen fills the name: folders in folder mode, files otherwise.
    // Selecting another row leaves the typed name alone.
    if (e.folder == (m_request.kind == ChooserKind::Folder)) SetTextOf("NameEdit", Utf8ToAcpText(e.name).c_str());
}

void CFileChooserWnd::OnRowActivated(CControlUI* row) {
    auto* list = Ctl<CListUI>("EntryList");
    if (!list || !row) return;
    int index = list->GetItemIndex(row);
    if (index < 0 || index >= int(m_entries.size())) return;
    // A copy, because Enter calls Refresh, which clears m_entries while the name is still in use.
    const TEntry e = m_entries[size_t(index)];
    if (e.folder) {
        SetTextOf("NameEdit", "");
        Enter((fs::path(m_folder) / e.name).string());
    } else {
        SetTextOf("NameEdit", Utf8ToAcpText(e.name).c_str());
        Accept();
    }
}

// Turns typed text into a full path without changing anything on disk. With m_folder "/home/u",
// "a/../b/" gives "/home/u/b", while a leading "/" or "~" replaces m_folder as the base.
std::string CFileChooserWnd::Resolve(const std::string& typedAcp) const {
    std::string typed = AcpTextToUtf8(typedAcp);
    std::replace(typed.begin(), typed.end(), '\\', '/');
    fs::path p;
    if (!typed.empty() && typed[0] == '/')
        p = typed;
    else if (typed == "~" || typed.compare(0, 2, "~/") == 0)
        p = fs::path(UserHomeFolder()) / typed.substr(std::min<size_t>(2, typed.size()));
    else
        p = fs::path(m_folder) / typed;
    // Trailing slashes are cut below so that the result can equal m_folder, which carries none.
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

void CFileChooserWnd::Accept() {
    std::error_code ec;
    // A folder typed into the folder field is opened first.
    std::string typedFolder = TextOf("FolderEdit");
    // A changed folder field only moves the window there; the user must confirm once more to
    // choose. If Enter fails, the typed folder stays in the field under the tip.
    if (!typedFolder.empty() && Resolve(typedFolder) != m_folder) {
        Enter(Resolve(typedFolder));
        return;
    }
    std::string typed = TextOf("NameEdit");
    typed.erase(0, typed.find_first_not_of(' '));
    if (m_request.kind == ChooserKind::Folder) {
        // With no name typed, the folder on show is itself the choice.
        std::string path = typed.empty() ? m_folder : Resolve(typed);
        if (!fs::is_directory(path, ec)) return Tip(LangStr(59911));
        return Choose(path);
    }
    if (typed.empty()) return;
    std::string path = Resolve(typed);
    // A folder named in a file dialog is opened, not returned, and the name is cleared so that it
    // is not resolved again inside that folder.
    if (fs::is_directory(path, ec)) {
        SetTextOf("NameEdit", "");
        Enter(path);
        return;
    }
    if (m_request.kind == ChooserKind::Open) {
        if (m_request.fileMustExist && !fs::exists(path, ec)) return Tip(LangStr(59910));
        return Choose(path);
    }
    fs::path p(path);
    // With the extension "avi", "clip" becomes "clip.avi", but "clip.v2" stays because it already
    // has one. This comes before the test for an existing file, so that the question concerns the
    // name really returned.
    if (!m_request.defaultExt.empty() && !p.has_extension()) {
        path += "." + m_request.defaultExt;
        p = path;
    }
    // The folder to save in must exist already; none is created here.
    if (!fs::is_directory(p.parent_path(), ec)) return Tip(LangStr(59911));
    if (fs::exists(p, ec) && m_request.overwritePrompt && ShowMessage(LangStr(30406), LangStr(59902), MB_YESNO) != 6)
        return;
    Choose(path);
}

void CFileChooserWnd::MakeFolder() {
    std::string typed = TextOf("NameEdit");
    typed.erase(0, typed.find_first_not_of(' '));
    std::string base = typed.empty() ? Resolve(LangStr(59906)) : Resolve(typed);
    std::string path = base;
    std::error_code ec;
    // If "New" is taken, "New 2" to "New 99" are tried in turn. If all exist, create_directory
    // below returns false and the tip appears.
    for (int n = 2; fs::exists(path, ec) && n < 100; ++n) path = base + " " + std::to_string(n);
    // create_directory also returns false without an error when the folder already exists, so the
    // result and the code are both tested.
    if (!fs::create_directory(path, ec) || ec) return Tip(LangStr(59912));
    SetTextOf("NameEdit", "");
    Enter(path);
}

void CFileChooserWnd::Choose(const std::string& path) {
    // Stored before closing, because RunFileChooser reads it once ShowModal has returned.
    m_chosen = {Utf8ToAcpText(path)};
    CloseWith(1);
}

void CFileChooserWnd::Tip(const char* text) { ShowTip("Tip", text, kTipTimer, kTipMs); }

// Returns false when the window cannot be created or is ended without a choice, and leaves
// `chosen` untouched then. The window object stays owned here, so its result can still be read
// after the window has closed.
bool RunFileChooser(const ChooserRequest& request, std::vector<std::string>* chosen) {
    auto wnd = std::make_unique<CFileChooserWnd>(request);
    HWND owner = request.owner;
    if (!wnd->Create(owner, "FileChooserWnd", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0)) return false;
    if (owner)
        CenterWindowOnOwner(wnd.get(), owner);
    else
        wnd->CenterWindow();
    UINT result = wnd->ShowModal();
    if (result != 1) return false;
    *chosen = wnd->Chosen();
    return !chosen->empty();
}

// Hands RunFileChooser to the win32 layer as its provider of chooser windows.
void InstallFileChooser() { corvane::win32::SetChooserWindowProvider(&RunFileChooser); }
