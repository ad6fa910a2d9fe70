// MessageBox and the open, save and folder choosers. The toolkit or a test installs the
// providers; without one, the SDL2 back end shows its own message box and the headless
// back end takes the box's default button.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"

namespace corvane::win32 {
namespace {

// Guards the three providers. Callers copy a provider under the lock and run the copy without it,
// so a provider may itself install another or open a further box.
std::mutex g_providerMutex;
MessageBoxProvider g_boxProvider;
ChooserProvider g_chooserProvider;
ChooserWindowProvider g_chooserWindow;
// Kept per thread, so a dialog on one thread does not disturb what CommDlgExtendedError reports on
// another.
thread_local DWORD t_dialogError = 0;

// Carries an answer to the box's own thread, with the button's id in wParam.
const UINT kAnswerMessage = WM_APP + 0x3F00;

// An answer of 0 means the box is still open, which is what the loop in MessageBoxA tests.
struct BoxState {
    int answer = 0;
};
// Guards g_boxes, which holds an entry for each box from its creation until MessageBoxA removes
// it.
std::mutex g_boxMutex;
std::map<HWND, BoxState> g_boxes;

// Only records the answer; the loop in MessageBoxA sees it after the dispatch and closes the box.
// The first answer wins, so a late click or a second AnswerMessageBox changes nothing.
LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kAnswerMessage) {
        std::lock_guard<std::mutex> lock(g_boxMutex);
        auto it = g_boxes.find(hwnd);
        if (it != g_boxes.end() && !it->second.answer) it->second.answer = int(wParam);
        return 0;
    }
    // Closing counts as Cancel. The message is not passed on, since the default handling would
    // destroy the window while MessageBoxA still uses it.
    if (msg == WM_CLOSE) {
        std::lock_guard<std::mutex> lock(g_boxMutex);
        auto it = g_boxes.find(hwnd);
        if (it != g_boxes.end() && !it->second.answer) it->second.answer = IDCANCEL;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Picks the button from the low bits (the set of buttons) and bits 8 to 11 (which one is the
// default). For MB_YESNO | MB_DEFBUTTON2, 0x104, kind is 4 and index is 1, which gives IDNO.
int DefaultButton(UINT type) {
    static const int kButtons[6][3] = {
        {IDOK},        {IDOK, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
    UINT kind = type & MB_TYPEMASK;
    if (kind > 5) kind = 0;
    UINT index = (type >> 8) & 0xF;
    // Short rows are filled with zeros, so asking for the third button of a two-button box falls
    // back to the first.
    if (index > 2 || !kButtons[kind][index]) index = 0;
    return kButtons[kind][index];
}

// A box without an entry reads as cancelled, so a loop waiting on it ends.
int BoxAnswer(HWND box) {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    auto it = g_boxes.find(box);
    return it == g_boxes.end() ? IDCANCEL : it->second.answer;
}

}  // namespace

void SetMessageBoxProvider(MessageBoxProvider provider) {
    std::lock_guard<std::mutex> lock(g_providerMutex);
    g_boxProvider = std::move(provider);
}

void SetChooserProvider(ChooserProvider provider) {
    std::lock_guard<std::mutex> lock(g_providerMutex);
    g_chooserProvider = std::move(provider);
}

void SetChooserWindowProvider(ChooserWindowProvider provider) {
    std::lock_guard<std::mutex> lock(g_providerMutex);
    g_chooserWindow = std::move(provider);
}

// May be called from any thread. The answer is posted, not written into g_boxes directly, because
// the box's thread may be asleep in GetMessageA and the message wakes it. Returns false once the
// box is gone or when the post fails.
bool AnswerMessageBox(HWND box, int id) {
    {
        std::lock_guard<std::mutex> lock(g_boxMutex);
        if (!g_boxes.count(box)) return false;
    }
    return PostMessageA(box, kAnswerMessage, WPARAM(id), 0) != FALSE;
}

}  // namespace corvane::win32

using namespace corvane::win32;

// Shows the box through a provider or the back end, then runs a message loop of its own until an
// answer is recorded. Returns the id of the chosen button, or 0 when the box window can't be
// created.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::string t = text ? text : "", c = caption ? caption : "Error";
    HWND box = CreateWindowExA(WS_EX_TOPMOST, "#32770", c.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 360, 160, owner,
                               nullptr, nullptr, nullptr);
    if (!box) return 0;
    // The window procedure and the entry in g_boxes must both be in place before anyone is told
    // the handle, or an early answer would be lost.
    SetWindowLongPtrA(box, GWLP_WNDPROC, LONG_PTR(&BoxProc));
    {
        std::lock_guard<std::mutex> lock(g_boxMutex);
        g_boxes[box] = BoxState{};
    }
    // The box is modal to its owner's top-level window.
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    // EnableWindow returns nonzero when the window was already disabled. So reenable is true only
    // if this call did the disabling, and an inner box does not enable the owner while an outer
    // one is still open.
    bool reenable = top && !EnableWindow(top, FALSE);

    MessageBoxProvider provider;
    {
        std::lock_guard<std::mutex> lock(g_providerMutex);
        provider = g_boxProvider;
    }
    int answer = 0;
    // A provider either returns the button's id at once, or returns 0 and calls AnswerMessageBox
    // with the box later.
    if (provider) {
        answer = provider(owner, t, c, type, box);
    } else if (std::string(corvane::win32::detail::ActiveBackend().Name()) == "sdl") {
        // The back end's box runs on its own thread so that this one can go on dispatching
        // messages. The texts are captured by value because the thread may outlive this call, for
        // instance after WM_QUIT; its answer then finds no box and is dropped.
        std::thread([box, t, c, type] {
            int id = corvane::win32::detail::ActiveBackend().MessageBox(t, c, type);
            AnswerMessageBox(box, id ? id : IDCANCEL);
        }).detach();
    } else {
        answer = DefaultButton(type);
        fprintf(stderr, "win32: message box \"%s\": \"%s\" answered with its default button %d\n", c.c_str(), t.c_str(),
                answer);
    }
    // An immediate answer takes the same posted route as a late one, so the loop below has one way
    // to end.
    if (answer) AnswerMessageBox(box, answer);
    bool quit = false;
    int quitCode = 0;
    while (!BoxAnswer(box)) {
        // No window filter is given, so the thread's other windows still get their paint, timer
        // and input messages while the box is open.
        MSG msg;
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        if (r == 0) {
            quit = true;  // WM_QUIT ends the box and goes back into the queue
            quitCode = int(msg.wParam);
            break;
        }
        if (r < 0) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    answer = quit ? IDCANCEL : BoxAnswer(box);
    // The owner is enabled before the box goes, since a disabled window can't take over the
    // activation the box gives up.
    if (reenable) EnableWindow(top, TRUE);
    DestroyWindow(box);
    {
        std::lock_guard<std::mutex> lock(g_boxMutex);
        g_boxes.erase(box);
    }
    // Posted again only after the clean-up, so that the caller's own message loop receives WM_QUIT
    // with the same exit code.
    if (quit) PostQuitMessage(quitCode);
    return answer;
}

namespace {

// Runs the installed chooser with the owner disabled. True means that at least one path was
// chosen, so callers may read chosen[0] without a check.
bool Choose(const ChooserRequest& request, std::vector<std::string>* chosen) {
    ChooserProvider provider;
    ChooserWindowProvider window;
    {
        std::lock_guard<std::mutex> lock(g_providerMutex);
        provider = g_chooserProvider;
        window = g_chooserWindow;
    }
    // Cleared for each choice, so after a cancelled one CommDlgExtendedError gives 0 and not an
    // older error.
    t_dialogError = 0;
    if (!provider && !window) {
        fprintf(stderr, "win32: no file chooser is installed; the choice is cancelled\n");
        return false;
    }
    HWND top = request.owner ? GetAncestor(request.owner, GA_ROOT) : nullptr;
    bool reenable = top && !EnableWindow(top, FALSE);
    // When both are installed the plain provider wins; it gets four fields of the request, while
    // the window provider gets all of it, filters and flags included.
    bool ok = provider ? provider(request.kind, request.owner, request.title, request.initialDir, chosen)
                       : window(request, chosen);
    ok = ok && !chosen->empty();
    if (reenable) EnableWindow(top, TRUE);
    return ok;
}

// The filter text of a file dialog: description and patterns, each ending in a zero, and
// one more zero at the end.
std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter) {
    // "Text\0*.txt\0All\0*.*\0\0" gives the pairs (Text, *.txt) and (All, *.*). The list is cut at
    // 64 pairs, and a description with no patterns after it is dropped.
    std::vector<std::pair<std::string, std::string>> out;
    if (!filter) return out;
    const size_t kMaxPairs = 64;
    while (*filter && out.size() < kMaxPairs) {
        std::string description = filter;
        filter += description.size() + 1;
        if (!*filter) break;
        std::string patterns = filter;
        filter += patterns.size() + 1;
        out.emplace_back(std::move(description), std::move(patterns));
    }
    return out;
}

// Turns the structure into a ChooserRequest, lets Choose run it and writes the result back in the
// layout Windows programs parse.
BOOL FileDialog(OPENFILENAMEA* ofn, ChooserKind kind) {
    const DWORD kBufferTooSmall = 0x3003;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        t_dialogError = 0xFFFF;
        return FALSE;
    }
    ChooserRequest request;
    request.kind = kind;
    request.owner = ofn->hwndOwner;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    request.filters = ParseFilter(ofn->lpstrFilter);
    // The caller counts filters from 1 and the request from 0, so 2 becomes 1; 0 also selects the
    // first.
    request.filterIndex = ofn->nFilterIndex > 0 ? int(ofn->nFilterIndex) - 1 : 0;
    request.fileMustExist = (ofn->Flags & OFN_FILEMUSTEXIST) != 0;
    request.overwritePrompt = (ofn->Flags & OFN_OVERWRITEPROMPT) != 0;
    request.defaultExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    // The buffer is input as well as output. strnlen keeps the read inside it when the text has no
    // closing zero.
    if (kind != ChooserKind::Folder) request.initialFile.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    std::vector<std::string> chosen;
    if (!Choose(request, &chosen)) return FALSE;
    std::string out;
    // A single file is returned as a plain full path even when several were allowed.
    bool multi = kind == ChooserKind::Open && (ofn->Flags & OFN_ALLOWMULTISELECT) && chosen.size() > 1;
    if (multi) {
        // Folder, then every file name, each ending in a zero, and one more zero at the end.
        std::string folder = chosen[0].substr(0, chosen[0].find_last_of('/'));
        // /a/x.txt and /a/y.txt become "/a\0x.txt\0y.txt\0" plus a last zero, with nFileOffset 3.
        // The folder comes from the first path alone, so the files must share it.
        out = folder;
        out.push_back('\0');
        for (auto& f : chosen) {
            out += f.substr(f.find_last_of('/') + 1);
            out.push_back('\0');
        }
        ofn->nFileOffset = WORD(folder.size() + 1);
        ofn->nFileExtension = 0;
    } else {
        out = chosen[0];
        size_t slash = out.find_last_of('/');
        size_t name = slash == std::string::npos ? 0 : slash + 1;
        size_t dot = out.find_last_of('.');
        ofn->nFileOffset = WORD(name);
        // The dot must come after the first character of the name. "/a/x.txt" gives name 3 and
        // extension 5; "/u.v/readme" has its dot in the folder, so the extension is 11, the
        // position of the closing zero.
        ofn->nFileExtension = WORD(dot != std::string::npos && dot > name ? dot + 1 : out.size());
    }
    out.push_back('\0');
    // The size already counts the closing zeros, so a result that fills the buffer exactly is
    // accepted.
    if (out.size() > ofn->nMaxFile) {
        t_dialogError = kBufferTooSmall;
        // The first two bytes tell the size needed, as on Windows.
        if (ofn->nMaxFile >= 2) {
            WORD need = WORD(std::min<size_t>(out.size(), 0xFFFF));
            memcpy(ofn->lpstrFile, &need, sizeof(need));
        }
        return FALSE;
    }
    // Copied by length because a multiple selection has zeros inside it.
    memcpy(ofn->lpstrFile, out.data(), out.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
        // Without a slash, npos + 1 wraps to 0 and the whole text is the title. A title too long
        // for its buffer is cut.
        std::string title = chosen[0].substr(chosen[0].find_last_of('/') + 1);
        snprintf(ofn->lpstrFileTitle, ofn->nMaxFileTitle, "%s", title.c_str());
    }
    return TRUE;
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return FileDialog(ofn, ChooserKind::Open); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return FileDialog(ofn, ChooserKind::Save); }
DWORD CommDlgExtendedError() { return t_dialogError; }

// The caller owns the returned item and gives it back through CoTaskMemFree. Null means cancelled
// or a path that is too long.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* bi) {
    ChooserRequest request;
    request.kind = ChooserKind::Folder;
    request.owner = bi ? bi->hwndOwner : nullptr;
    request.title = bi && bi->lpszTitle ? bi->lpszTitle : "";
    std::vector<std::string> chosen;
    if (!Choose(request, &chosen)) return nullptr;
    // Refused rather than cut, since SHGetPathFromIDListA writes at most MAX_PATH bytes, the
    // closing zero included.
    if (chosen[0].size() >= MAX_PATH) return nullptr;
    auto* item = new ITEMIDLIST;
    snprintf(item->path, sizeof(item->path), "%s", chosen[0].c_str());
    if (bi && bi->pszDisplayName) {
        std::string name = chosen[0].substr(chosen[0].find_last_of('/') + 1);
        snprintf(bi->pszDisplayName, MAX_PATH, "%s", name.c_str());
    }
    return item;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path) {
    if (!pidl || !path) return FALSE;
    snprintf(path, MAX_PATH, "%s", pidl->path);
    return TRUE;
}

// Deletes the pointer as an ITEMIDLIST, so it must come from SHBrowseForFolderA; null does
// nothing.
void CoTaskMemFree(LPVOID p) { delete static_cast<ITEMIDLIST*>(p); }
