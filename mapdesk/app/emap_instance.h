// The e-map viewer's single instance and the argument a later start passes on.
//
// The viewer has names of its own among viewers; the program also holds the local player's
// instance name for its run (see TEmapStart), so that the two do not run at the same time.
// A later start of the viewer ends at once; its argument is for a running local player.
#pragma once

#include <string>

#include "compat/win32/win32_types.h"

namespace mapdesk {

// The mutex of the program entry and of the in-process entry, and the main frame's class.
constexpr char kProgramMutex[] = "EMap Loading";
constexpr char kPluginMutex[] = "EMapPlugin";
constexpr char kMainFrameClass[] = "NVREMapMainFrame";

// The argument of a command line: after the third double quote up to the line's last
// character; without a third, after the second to the end; else none; blanks trimmed.
std::string EmapArgumentOfCommandLine(const std::string& line);

// Holds the viewer's mutex for the life of the object. One viewer per user and display: a
// start on another X display (another session, or a test's own server) is a first start
// there.
class CEmapInstance {
public:
    explicit CEmapInstance(const char* mutexName);
    ~CEmapInstance();
    CEmapInstance(const CEmapInstance&) = delete;
    CEmapInstance& operator=(const CEmapInstance&) = delete;

    // True when another viewer holds the name; this one then holds nothing.
    bool Taken() const { return m_bTaken; }
    // The mutex's name on this display.
    static std::string NameOnDisplay(const char* mutexName);

private:
    HANDLE m_hMutex = nullptr;
    bool m_bTaken = false;
};

}  // namespace mapdesk
