/*
 * Shows the about box and builds its one line of text from the build's version label and the build
 * date. Two free functions do the text work and need no window. The dialog calls them when its
 * window is initialised and again after a language change, and on closing it notifies its opener
 * and deletes itself, so it must be created with new.
 */
#include "client/nvrmgmt/admin/about/nc_about_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "compat/uitk/notify_types.h"
#include "base/build_stamp.h"

namespace {

// The version label of this build.
constexpr char kBuildVersionLabel[] = "V5R1B3(i).";

struct TMonthName {
    const char* full;
    const char* shortName;
    const char* number;
};
constexpr TMonthName kMonths[] = {
    {"January", "Jan", "01"},   {"February", "Feb", "02"}, {"March", "Mar", "03"},    {"April", "Apr", "04"},
    {"May", "May", "05"},       {"June", "Jun", "06"},     {"July", "Jul", "07"},     {"August", "Aug", "08"},
    {"September", "Sep", "09"}, {"October", "Oct", "10"},  {"November", "Nov", "11"}, {"December", "Dec", "12"},
};

// Matching is exact and case-sensitive, on the full or the short name.
std::string MonthNumber(const std::string& name) {
    for (const TMonthName& m : kMonths)
        if (name == m.full || name == m.shortName) return m.number;
    return name;
}

}  // namespace

std::string NcAboutVersionPart(const std::string& label) {
    // The next "." from `from`, from the beginning again when there is none after it.
    auto nextDot = [&label](size_t from) {
        size_t at = label.find('.', from);
        return at == std::string::npos ? label.find('.') : at;
    };
    size_t end = nextDot(0);
    // With two dots the search wraps: in "a.b.c" it goes from 1 to 3 and back to 1, leaving "a".
    for (int i = 0; i < 2 && end != std::string::npos; ++i) end = nextDot(end + 1);
    // Without a dot `end` is npos, and substr takes the whole label.
    std::string part = label.substr(0, end);
    const size_t last = part.rfind('.');
    if (last != std::string::npos)
        part.erase(last, 1);
    else if (!part.empty())
        part.erase(0, 1);
    return part;
}

std::string NcAboutBuildDate(const std::string& compilerDate) {
    // Extraction skips runs of blanks, so the double space before a one-digit day does no harm.
    std::istringstream in(compilerDate);
    std::string month, day, rest, word;
    in >> month >> day;
    while (in >> word) rest += word;
    char dd[16];
    std::snprintf(dd, sizeof dd, "%.2d", std::atoi(day.c_str()));
    return rest + "." + MonthNumber(month) + "." + dd;
}

CNcAboutDlg::CNcAboutDlg() {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { ShowVersion(); });
    On(uinotify::kBnClick, "OKBtn", [this](TNotifyUI&) { CloseWith(1); });
    On(uinotify::kBnClick, "NcAboutClosebtn", [this](TNotifyUI&) { CloseWith(1); });
}

void CNcAboutDlg::ShowVersion() {
    // Puts the raw label back first, since on a second run the control holds the finished line,
    // which must not be parsed as a label.
    SetTextOf("Version", kBuildVersionLabel);
    const std::string text = std::string(LangStr(30303)) + ":V" + NcAboutVersionPart(TextOf("Version")) + " " +
                             LangStr(30304) + ":" + NcAboutBuildDate(BuildStampDate());
    SetTextOf("Version", text.c_str());
}

LRESULT CNcAboutDlg::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    ShowVersion();
    return r;
}

void CNcAboutDlg::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    // The hook is a member, so it has to run before the delete; nothing may touch the object
    // afterwards.
    if (m_fnClosed) m_fnClosed();
    delete this;
}
