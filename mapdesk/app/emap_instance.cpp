/*
 * Cuts the start argument out of a quoted command line and uses the existence of a named mutex,
 * not its ownership, to tell whether another viewer runs on this display.
 */
#include "mapdesk/app/emap_instance.h"

#include <cstdlib>

#include "compat/win32/win32.h"
#include "compat/win32/win32_mapping.h"

namespace mapdesk {

std::string EmapArgumentOfCommandLine(const std::string& line) {
    const size_t q1 = line.find('"');
    const size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
    const size_t q3 = q2 == std::string::npos ? q2 : line.find('"', q2 + 1);
    std::string arg;
    // In "/a" "xyz" the third quote is at 5 and the size is 10, so 3 characters from 6 are taken;
    // the last character is dropped unchecked.
    if (q3 != std::string::npos)
        arg = line.size() > q3 + 1 ? line.substr(q3 + 1, line.size() - 1 - (q3 + 1)) : std::string();
    else if (q2 != std::string::npos)
        arg = line.substr(q2 + 1);
    const size_t b = arg.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    return arg.substr(b, arg.find_last_not_of(' ') - b + 1);
}

std::string CEmapInstance::NameOnDisplay(const char* mutexName) {
    const char* display = getenv("DISPLAY");
    return std::string(mutexName) + "@" + (display ? display : "");
}

CEmapInstance::CEmapInstance(const char* mutexName) {
    m_hMutex = CreateMutexA(nullptr, FALSE, NameOnDisplay(mutexName).c_str());
    // CreateMutexA returns a handle even when the name exists; keeping it would hold the name
    // after the other viewer ends.
    if (m_hMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
        m_bTaken = true;
    }
}

CEmapInstance::~CEmapInstance() {
    if (m_hMutex) CloseHandle(m_hMutex);
}

}  // namespace mapdesk
