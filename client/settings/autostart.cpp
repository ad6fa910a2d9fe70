/*
 * Turns the program's start with the desktop session on and off by writing, checking and removing
 * one desktop entry. The entry's Exec line is the only state kept: SetAutoStart writes it through
 * ExecValue, and IsAutoStartSet quotes the program the same way and compares the whole strings. A
 * change to the quoting therefore makes entries written earlier count as not set.
 */
#include "client/settings/autostart.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "client/uikit/file_chooser.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace fs = std::filesystem;

namespace {

// The program as the Exec key of an entry gives it: in double quotes, where a quote, a
// back quote, a dollar and a backslash carry a backslash that the key's own escaping
// doubles, and a percent sign is doubled.
std::string ExecValue(const std::string& program) {
    // For example /opt/a$b 100% becomes "/opt/a\\$b 100%%", outer quotes included.
    std::string out = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += "\\\\";
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

std::string ReadExec(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 5, "Exec=") == 0) return line.substr(5);
    // An unreadable file or one without the key gives an empty text, which matches no program
    // because ExecValue returns at least the two quotes.
    return "";
}

}  // namespace

std::string AutoStartEntryPath() {
    const char* config = getenv("XDG_CONFIG_HOME");
    fs::path base = config && *config ? fs::path(config) : fs::path(UserHomeFolder()) / ".config";
    return (base / "autostart" / "corvane-desk.desktop").string();
}

bool IsAutoStartSet(const std::string& programPath) {
    if (programPath.empty()) return false;
    std::error_code ec;
    if (!fs::exists(AutoStartEntryPath(), ec)) return false;
    return ReadExec(AutoStartEntryPath()) == ExecValue(programPath);
}

bool SetAutoStart(bool on, const std::string& programPath) {
    std::string file = AutoStartEntryPath();
    std::error_code ec;
    if (!on) {
        if (!IsAutoStartSet(programPath)) return true;
        if (!fs::remove(file, ec)) {
            NcLogError("autostart: the entry %s could not be removed\n", file.c_str());
            return false;
        }
        return true;
    }
    if (programPath.empty()) return false;
    // The error is not read here; a missing folder shows below, when the temporary file does not
    // open and the flush fails.
    fs::create_directories(fs::path(file).parent_path(), ec);
    std::ostringstream entry;
    entry << "[Desktop Entry]\nType=Application\nName=Corvane Desk\nExec=" << ExecValue(programPath)
          << "\nX-GNOME-Autostart-enabled=true\n";
    // The text goes to a neighbouring file that is renamed over the entry, so a failed write
    // leaves the old entry whole.
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << entry.str();
        if (!out.flush()) {
            NcLogError("autostart: the entry %s could not be written\n", file.c_str());
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) NcLogError("autostart: the entry %s could not be written\n", file.c_str());
    return !ec;
}
