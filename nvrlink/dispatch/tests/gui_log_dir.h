// A test's own folder for the library's log files: the lines written while it lives can be
// read back from its "gui.log" (error lines always go there). The test programs' folder is
// restored when it ends.
#ifndef NVRLINK_DISPATCH_TESTS_GUI_LOG_DIR_H
#define NVRLINK_DISPATCH_TESTS_GUI_LOG_DIR_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "nvrlink/core/debug/nclib_log.h"

namespace disptest {

class CGuiLogDir {
public:
    // Also writes the lines up to info level to the file while it lives. The log switches
    // are plain settings: only for tests whose handlers run on the test's own thread.
    struct TInfo {};
    CGuiLogDir(const char* name, TInfo) : CGuiLogDir(name) {
        m_bInfo = true;
        m_byLevel = g_byNcLogLevel;
        m_dwFile = g_bNcLogFile;
        g_byNcLogLevel = NCLOG_INFO;
        g_bNcLogFile = 1;
    }
    explicit CGuiLogDir(const char* name)
        : m_dir(std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        NcLibSetLogDir(m_dir.c_str());
    }
    ~CGuiLogDir() {
        if (m_bInfo) {
            g_byNcLogLevel = m_byLevel;
            g_bNcLogFile = m_dwFile;
        }
        const char* dir = getenv("CORVANE_TEST_LOG_DIR");
        NcLibSetLogDir(dir ? dir : "");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    CGuiLogDir(const CGuiLogDir&) = delete;
    CGuiLogDir& operator=(const CGuiLogDir&) = delete;
    std::string Text() const {
        std::ifstream f(m_dir / "gui.log", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    bool Has(const std::string& line) const { return Text().find(line) != std::string::npos; }

private:
    std::filesystem::path m_dir;
    bool m_bInfo = false;
    uint8_t m_byLevel = 0;
    uint32_t m_dwFile = 0;
};

}  // namespace disptest

#endif
