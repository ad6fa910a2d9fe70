// The client items of the monitor windows' menus (language, help, the external program), the
// device's web page, the encoder sort orders and the search box of the device tree.
//
// Programs and documents are started from an argument vector or handed to the desktop's
// opener as one argument: no text of the profile, the tree or a device reaches a shell.
#pragma once

#include <cstdint>
#include <string>

#include "client/monitor/dev_tree_build.h"

class CNcDataProfile;

// The ten language items: element name -> language number and the stem kept in the profile.
struct TMenuLanguage {
    const char* element;
    int number;
    const char* stem;
};
const TMenuLanguage* FindMenuLanguage(const std::string& element);
// Switches to the item's language and keeps its stem ([dirirer] language); nothing when it is
// already current. False for an element that is no language item.
bool ApplyMenuLanguage(const std::string& element, CNcDataProfile* profile);

// The help file of a language: Chinese "vidodovuza.chm", Russian "vidodovuza_rus.chm",
// every other "vidodovuza_en.chm".
std::string HelpFileName(int language);
// The help file of the edition that the program folder's "cfg.ini" ([stream]) names: a customer
// edition has its own English help ("vidodovuza_en_custa.chm", "vidodovuza_en_custb.chm"), a
// regional edition the Chinese one; the ordinary edition the file of the language.
std::string HelpFileName(int language, const std::string& cfgIni);
// Opens the help: an open help window comes to the front; else the file in the program folder,
// else in the system folder, is handed to the desktop's opener; else text 208.
bool OpenHelp(const TDevTreeEnv& env, const std::string& programDir, const std::string& systemDir, int language);
constexpr char kHelpWindowTitle[] = "Corvane Desk Help";

// The "ExternalProgram" item: refused with text 30311 unless [Set] ExtProgEnable is 1; starts
// the program file [Set] ExternalProg names, without arguments, or shows text 202.
bool RunExternalProgram(const TDevTreeEnv& env, CNcDataProfile* profile);

// A device's web page: "http://" and the device's IPv4 address (its four bytes in memory
// order), opened by the desktop's browser.
std::string DeviceWebAddress(const uint8_t ip[4]);
bool OpenWebPage(const std::string& url);
// The "monitor_list_enc_website" entry: needs the device right 2 and an online device.
bool OpenDeviceWebPage(const TDevTreeEnv& env, uint16_t insId, uint8_t devId);

// The sort items of the NVR menu: the DevSortType they store, -1 for other elements.
int SortTypeOfMenuElement(const std::string& element);
// The re-sort timers of a window for a sort type: the one armed (50 ms) and the two killed.
enum : UINT { TIMER_ID_SORT_BY_ID = 1018, TIMER_ID_SORT_BY_NAME = 1022, TIMER_ID_SORT_BY_DEVID = 1024 };
constexpr UINT SORT_TIMER_MS = 50;
bool ApplyDevSortTypeTimers(HWND wnd, int sortType);

// One step of the tree search for `text` (case-insensitive substring): selects the next
// matching row after the selection, wrapping once; a match under a folded parent unfolds it
// and asks for another step after 100 ms (timer 1015 on `wnd`). Without a match, text 38321.
enum : UINT { TIMER_ID_TREE_SEARCH = 1015 };
constexpr UINT TREE_SEARCH_REPEAT_MS = 100;
enum class ETreeSearch { Empty, Selected, Unfolded, NotFound };
ETreeSearch DoDevTreeSearch(CMonitorListUI* tree, const std::string& text, HWND wnd, const TDevTreeEnv& env);
