// What tests and the window toolkit plug into: the back end, the test clock, the bounded
// queue limit, window surfaces, the message box and chooser providers, input injection and
// PNG snapshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compat/win32/win32_types.h"

struct LOGFONTA;

namespace corvane::win32 {

// Back end. "headless" keeps windows in memory; "sdl" shows them through SDL2. Without a
// choice, CORVANE_WIN32_BACKEND decides, else "sdl" when a display is set, else "headless".
// Choose before the first window is created; returns false for an unknown or unusable name.
bool SelectBackend(const std::string& name);
std::string BackendName();

// Clock. The test clock starts at the given tick and moves only by AdvanceTestClock (and by
// Sleep, which moves it forward by the time slept instead of blocking). Advancing wakes every
// message loop so that due window timers arrive, and runs due multimedia timers before it
// returns.
void UseTestClock(uint64_t startMs = 1000);
void UseRealClock();
bool IsTestClock();
void AdvanceTestClock(uint64_t ms);

// Posted-message limit of every thread queue (10000 by default, as on Windows).
void SetPostQueueLimit(size_t limit);
size_t PostQueueLimit();

// Window surfaces: every window owns an ARGB (0xAARRGGBB) surface the size of its client
// area. Any thread may lock one, draw and unlock it; an unlock with changed = true lets the
// owning thread composite the top-level window and present it.
struct SurfaceLock {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels
};
bool LockWindowSurface(HWND hwnd, SurfaceLock* lock);
void UnlockWindowSurface(HWND hwnd, bool changed);

// A composited picture of a window and its visible children (layered alpha and colour key
// applied), as the screen would show it.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row after row
};
bool CaptureWindow(HWND hwnd, Image* out);
bool WritePng(const Image& image, const std::string& path);
bool SnapshotPng(HWND hwnd, const std::string& path);

// Providers. The toolkit installs its own message box and choosers; tests install answers.
// A message-box provider returns the button id, or 0 to leave the box open until
// AnswerMessageBox is called (from a timer, a posted message or another thread); posts and
// timers keep flowing while it is open.
using MessageBoxProvider =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type, HWND box)>;
void SetMessageBoxProvider(MessageBoxProvider provider);
bool AnswerMessageBox(HWND box, int id);
// Open, save and folder choosers: return false for "cancelled", else fill the chosen paths.
enum class ChooserKind { Open, Save, Folder };
using ChooserProvider = std::function<bool(ChooserKind kind, HWND owner, const std::string& title,
                                           const std::string& initialDir, std::vector<std::string>* chosen)>;
void SetChooserProvider(ChooserProvider provider);
// What a caller asked of a chooser, for the toolkit's chooser window: the filters are
// (description, patterns) pairs, patterns separated by ';' ("*.wav;*.mp3"), and the filter
// index counts from 0. A provider set by SetChooserProvider (tests' answers) comes first.
struct ChooserRequest {
    ChooserKind kind = ChooserKind::Open;
    HWND owner = nullptr;
    std::string title;
    std::string initialDir;
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 0;
    bool fileMustExist = false;
    bool overwritePrompt = false;
    std::string defaultExt;
    // The name the save or open chooser offers first (the caller's buffer as it came).
    std::string initialFile;
};
using ChooserWindowProvider = std::function<bool(const ChooserRequest& request, std::vector<std::string>* chosen)>;
void SetChooserWindowProvider(ChooserWindowProvider provider);

// The colour and font choosers: return false for "cancelled". The colour chooser starts
// on `initial` and may change the 16 custom colours; the font chooser starts on and fills
// `font`. Tests install answers; the toolkit installs its windows.
using ColorChooserProvider = std::function<bool(HWND owner, COLORREF initial, COLORREF* custom16, COLORREF* chosen)>;
void SetColorChooserProvider(ColorChooserProvider provider);
using FontChooserProvider = std::function<bool(HWND owner, LOGFONTA* font)>;
void SetFontChooserProvider(FontChooserProvider provider);

// Monitors of the headless back end, the first one primary.
struct MonitorDesc {
    RECT bounds;
    RECT work;
};
void SetHeadlessMonitors(const std::vector<MonitorDesc>& monitors);

// Input, as a back end would deliver it: mouse positions in screen coordinates go to the
// deepest visible window there (or to the capture), keys to the focus window.
void InjectMouseMove(int x, int y);
void InjectMouseButton(int x, int y, int button, bool down, bool doubleClick = false);
void InjectWheel(int x, int y, int delta);
void InjectKey(int vk, bool down);
void InjectText(const std::string& acpBytes);
void InjectDroppedFiles(HWND hwnd, const std::vector<std::string>& files, POINT pt);

// Lookup for tests: every top-level window, bottom of the z-order first.
std::vector<HWND> TopLevelWindows();

// Where the registry file lives (default $XDG_CONFIG_HOME/corvane/registry.ini).
void SetRegistryFile(const std::string& path);

// The program's data folder, which GetSystemDirectory, GetWindowsDirectory and the
// special folders map to (default $XDG_DATA_HOME/corvane).
void SetDataFolder(const std::string& path);

}  // namespace corvane::win32
