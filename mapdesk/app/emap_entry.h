// The e-map viewer's start-up, message loop and shut-down, shared by the program and the
// in-process entry `RunEmap` of libmapdesk.so.
#pragma once

#include <functional>
#include <string>

#include "client/uikit/player_profile.h"
#include "compat/win32/win32.h"

class CWndBase;

namespace mapdesk {

// What the in-process entry returns.
enum : int { kEmapRan = 0, kEmapAlreadyRunning = 1, kEmapNoMainFrame = 2 };

// One per run: the profile shared with the local player and the main window.
struct CEmapApp {
    localplayer::CNcDataProfile* m_pProfile = nullptr;
    CWndBase* m_pMainFrame = nullptr;
};
// The running viewer's application object; null outside a run.
CEmapApp* EmapApp();

// Makes the main frame object (its window is created by the start-up); null when it cannot.
using EmapFrameFactory = std::function<CWndBase*(CEmapApp&)>;

struct TEmapStart {
    const char* mutexName = nullptr;
    // The process's command line, the program's path and arguments each in double quotes.
    std::string commandLine;
    // The folder of the module, whose "skin", "mapdesk-lang" and "cfg.ini" are read.
    std::string instancePath;
    EmapFrameFactory makeFrame;
    // The module whose resources (layouts, menus, pictures) the toolkit reads; null for the
    // program's own.
    HINSTANCE module = nullptr;
    // The program itself (not a host that loaded the library): SIGTERM and SIGINT, held
    // back by HoldStopSignals before any thread started, close the main window.
    bool stopSignals = false;
    // The program: it and the local player run one at a time. For its run it holds the
    // player's instance name as well as its own, so that a local player does not start while
    // it runs; a start while a local player runs hands its argument to the player and ends.
    bool sharePlayerInstance = false;
};

// The viewer's own main frame.
EmapFrameFactory EmapMainFrameFactory(const std::string& instancePath);

// Runs the viewer on the calling thread until its window is closed; the codes above.
int RunEmapStart(const TEmapStart& start);

// The toolkit's language: the profile's, or English when an edition switch of "cfg.ini" is on.
int EmapLanguage(const std::string& profileLanguage, const std::string& cfgIni);
// The viewer's skin image when the profile names none.
constexpr char kEmapDefaultBkImage[] = "res='257' restype='jpg' corner='1920,1200,1,1'";
// The folder of the viewer's language tables inside the instance path.
constexpr char kEmapLangFolder[] = "mapdesk-lang";

// The command line as the start-up reads it: every argument in double quotes.
std::string EmapCommandLine(int argc, char** argv);

}  // namespace mapdesk

// The in-process entry: 0 after the window was closed, 1 when another viewer runs, 2 when the
// main frame could not be made.
extern "C" __attribute__((visibility("default"))) int RunEmap();
