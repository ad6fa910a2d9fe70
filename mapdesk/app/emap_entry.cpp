/*
 * Runs the viewer from start to finish, either with the settings a caller fills in or, through
 * RunEmap, as a library inside another program. RunEmapStart first settles whether this start may
 * run at all, then sets up COM, codecs, the toolkit's global settings and the app object, and only
 * then builds the frame and pumps messages. Afterwards it undoes the shared toolkit state, because
 * the host may live on. The helpers find the library's own folder and rebuild the command line.
 */
#include "mapdesk/app/emap_entry.h"

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "client/uikit/instance_handoff.h"
#include "client/uikit/player_codecs.h"
#include "client/uikit/stop_signals.h"
#include "client/uikit/wnd_base.h"
#include "compat/com/com_class.h"
#include "compat/com/drag_drop.h"
#include "compat/win32/win32.h"
#include "mapdesk/app/emap_instance.h"
#include "mapdesk/app/main_frame.h"
#include "platform/osp/osp.h"

namespace mapdesk {
namespace {

constexpr char kWindowTitle[] = "EMap";
constexpr int kDefaultWidth = 800, kDefaultHeight = 600;
constexpr int kEnglish = 3;

// The viewer's eight tables and the toolkit's language number each is read for.
struct TEmapLangTable {
    int language;
    const char* file;
};
constexpr TEmapLangTable kEmapLangTables[] = {
    {1, "LangStringCn.xml"},  {2, "LangStringTw.xml"},  {3, "LangStringEn.xml"},   {4, "LangStringHe.xml"},
    {5, "LangStringEku.xml"}, {6, "LangStringTur.xml"}, {7, "LangStringThai.xml"}, {8, "LangStringCze.xml"},
};

// Points at a local of RunEmapStart, so it is set only during a run and null otherwise.
CEmapApp* g_pApp = nullptr;

void LoadEmapLangTables(const std::string& instancePath) {
    std::vector<std::pair<int, std::string>> files;
    for (const TEmapLangTable& t : kEmapLangTables)
        files.emplace_back(t.language, instancePath + kEmapLangFolder + "/" + t.file);
    // Unreadable tables are only logged; the run goes on.
    if (!CPaintManagerUI::LoadLangFiles(files))
        OspPrintf(TRUE, FALSE, "[mapdesk] the language tables in %s%s could not be read\n", instancePath.c_str(),
                  kEmapLangFolder);
}

// COM and OLE on the calling thread for the length of a run.
class CComScope {
public:
    CComScope() {
        // The destructor undoes the two calls in reverse order. Copying is barred because a second
        // destructor would undo them twice.
        CoInitialize(nullptr);
        OleInitialize(nullptr);
    }
    ~CComScope() {
        OleUninitialize();
        CoUninitialize();
    }
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;
};

void RunMessageLoop() {
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The toolkit looks first, and a message it takes is not dispatched again.
        if (CPaintManagerUI::TranslateMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string ModulePath() {
    Dl_info info{};
    // Looking up the address of a function in this code yields the library that holds it, not the
    // host program. The result is empty if the lookup fails.
    return dladdr(reinterpret_cast<void*>(&RunEmap), &info) && info.dli_fname ? info.dli_fname : "";
}

std::string ModuleFolder() {
    const std::string path = ModulePath();
    const size_t cut = path.find_last_of('/');
    // The trailing slash stays, as callers append file names directly: "/a/b/lib.so" gives
    // "/a/b/".
    return cut == std::string::npos ? std::string("./") : path.substr(0, cut + 1);
}

std::string ProcessCommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string line;
    for (size_t b = 0; b < raw.size();) {
        // The kernel ends each argument with a zero byte. Each is put in quotes so that blanks
        // inside it survive: the arguments x and "y z" become "x" "y z". The last zero byte adds
        // no empty argument.
        const size_t e = raw.find('\0', b);
        const size_t end = e == std::string::npos ? raw.size() : e;
        line += (line.empty() ? "\"" : " \"") + raw.substr(b, end - b) + "\"";
        b = end + 1;
    }
    return line;
}

}  // namespace

CEmapApp* EmapApp() { return g_pApp; }

int EmapLanguage(const std::string& profileLanguage, const std::string& cfgIni) {
    // The switch in the ini file outranks the language chosen in the profile.
    return localplayer::EditionSwitchSet(cfgIni) ? kEnglish : localplayer::PlayerLanguageNumber(profileLanguage);
}

std::string EmapCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) line += std::string(i ? " \"" : "\"") + (argv[i] ? argv[i] : "") + "\"";
    // Builds the same quoted form as ProcessCommandLine, for a caller that has argc and argv.
    return line;
}

int RunEmapStart(const TEmapStart& start) {
    CEmapInstance instance(start.mutexName);
    if (instance.Taken()) {
        // A later start: its argument goes to a running local player, else nothing happens.
        // A running program holds the player's name too, so no local player runs beside it.
        const std::string arg = EmapArgumentOfCommandLine(start.commandLine);
        if (!arg.empty() && !start.sharePlayerInstance) CInstanceHandoff::HandOverTo(PlayerInstanceName(), arg);
        return kEmapAlreadyRunning;
    }
    // Declared outside the block so that the player's name stays held until this function returns,
    // not just during the check.
    std::optional<CInstanceHandoff> player;
    if (start.sharePlayerInstance) {
        player.emplace(PlayerInstanceName());
        if (player->Taken()) {
            const std::string arg = EmapArgumentOfCommandLine(start.commandLine);
            if (!arg.empty()) player->HandOver(arg);
            return kEmapAlreadyRunning;
        }
    }

    // Comes after the early returns, so a refused start never touches COM. Being declared before
    // the app and profile, it is destroyed after them.
    CComScope com;
    // The drivers beside the program; nothing is written into a system folder, and there is
    // no DirectX to look for.
    RegisterPlayerCodecs(start.instancePath);

    // Loaded into another program, the viewer reads its resources from its own library's
    // store, not the host's.
    const HINSTANCE hostInstance = CPaintManagerUI::GetInstance(), hostResources = CPaintManagerUI::GetResourceDll();
    if (start.module) {
        // These settings are global to the toolkit, hence the host's values saved just above and
        // put back at the end.
        CPaintManagerUI::SetInstance(start.module);
        CPaintManagerUI::SetResourceDll(start.module);
    }

    CEmapApp app;
    localplayer::CNcDataProfile profile;
    app.m_pProfile = &profile;
    // Published before the frame is made, so code that runs while the window is created can
    // already call EmapApp().
    g_pApp = &app;
    CPaintManagerUI::SetResourcePath((start.instancePath + "skin/").c_str());
    CPaintManagerUI::SetLanguage(EmapLanguage(profile.GetLanguage(), start.instancePath + "cfg.ini"));
    LoadEmapLangTables(start.instancePath);
    CPaintManagerUI::SetSkinImage(profile.GetBkImage(kEmapDefaultBkImage).c_str());

    int result = kEmapRan;
    // With no factory, or one that returns null, the message loop is skipped but the cleanup below
    // still runs.
    CWndBase* frame = start.makeFrame ? start.makeFrame(app) : nullptr;
    if (!frame) {
        result = kEmapNoMainFrame;
    } else {
        app.m_pMainFrame = frame;
        frame->Create(nullptr, kWindowTitle, WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0, 0,
                      kDefaultWidth, kDefaultHeight);
        if (IsWindow(frame->GetHWND())) {
            frame->CenterWindow();
            ::ShowWindow(frame->GetHWND(), SW_SHOWMAXIMIZED);
            // Started only once the window exists, since its handle is where the close request
            // goes.
            if (start.stopSignals)
                StartStopSignalWatch(frame->GetHWND(), WM_NC_EMAP_CLOSE_REQ,
                                     [](const char* line) { OspPrintf(TRUE, FALSE, "[mapdesk] %s", line); });
            // The frame posts WM_QUIT when it goes.
            RunMessageLoop();
            // The loop has ended and the frame is gone, so the watch must not go on posting to its
            // handle.
            if (start.stopSignals) StopStopSignalWatch();
        } else {
            // Without a window no message could ever end the frame, so it is deleted here. Once it
            // has a window, this function leaves its deletion alone.
            delete frame;
        }
    }
    // Cleared before the app goes out of scope, so EmapApp() does not return a dead object.
    g_pApp = nullptr;
    CPaintManagerUI::FreeLangStrings();
    if (start.module) {
        CPaintManagerUI::SetInstance(hostInstance);
        CPaintManagerUI::SetResourceDll(hostResources);
    }
    return result;
}

EmapFrameFactory EmapMainFrameFactory(const std::string& instancePath) {
    // The path is captured by value because the factory may outlive the string passed in. The new
    // frame belongs to whoever calls the factory.
    return [instancePath](CEmapApp& app) -> CWndBase* { return new CMainFrame(instancePath, app.m_pProfile); };
}

}  // namespace mapdesk

int RunEmap() {
    mapdesk::TEmapStart start;
    start.mutexName = mapdesk::kPluginMutex;
    // This entry receives no argc or argv, so the arguments are read back from the process itself.
    start.commandLine = mapdesk::ProcessCommandLine();
    start.instancePath = mapdesk::ModuleFolder();
    // Naming the module by its path gives this library's handle; a null name would give the host
    // program's.
    start.module = GetModuleHandleA(mapdesk::ModulePath().c_str());
    start.makeFrame = mapdesk::EmapMainFrameFactory(start.instancePath);
    return mapdesk::RunEmapStart(start);
}
