/*
 * Decides from an NVR's type code, version and channel capacity which package fits it and where on
 * the NVR the package goes, and checks package dates and download addresses. The model table is
 * parsed from a tab-separated resource on first use and then shared behind a mutex. The matching
 * functions take the table as a parameter and touch no shared state themselves. MatchPackage gets
 * its key from GetModelKey, then lets the table's match words replace it.
 */
#include "client/nvrmgmt/upgrade/nvr_upgrade_rules.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/msg/nvr_type_tests.h"

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A trailing empty field is lost: "a;b;" split at ';' gives two fields, not three. This is why
// table lines write an empty column as "-".
std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, sep)) out.push_back(field);
    return out;
}

// Accepts digits only, no sign or space. The limit of nine digits keeps the value at 999999999 or
// less, so it can't overflow, and `*out` is written only on success.
bool ReadNumber(const std::string& s, uint32_t* out) {
    if (s.empty() || s.size() > 9) return false;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    *out = v;
    return true;
}

std::string Field(const std::string& s) { return s == "-" ? std::string() : s; }

// The computed row: codes 43 to 47 by the channel capacity.
constexpr uint32_t kComputedFirst = 43, kComputedLast = 47;
constexpr int kComputedWideAbove = 64;

std::mutex g_tableMutex;
TModelKeyTable* g_table = nullptr;

}  // namespace

// The sets are worked out anew from type code and version at each call. They may overlap, so the
// order in which the functions below test them decides the result.
bool TUpgradeNvr::SetC() const { return NvrTypeTest(kNvrTest_IsLargeNvrA, typeCode, version) != 0; }
bool TUpgradeNvr::SetD() const { return NvrTypeTest(kNvrTest_IsLargeNvrB, typeCode, version) != 0; }
bool TUpgradeNvr::Hisi() const { return SetC() || SetD(); }
bool TUpgradeNvr::SetA() const { return NvrTypeTest(kNvrTest_IsSupportedNvr, typeCode, version) != 0; }
bool TUpgradeNvr::SetK() const { return NvrTypeTest(kNvrTest_IsNvrClass19, typeCode, version) != 0; }
bool TUpgradeNvr::SetL() const { return NvrTypeTest(kNvrTest_IsNvrClass20, typeCode, version) != 0; }
bool TUpgradeNvr::SetM() const { return NvrTypeTest(kNvrTest_IsNvrClass21, typeCode, version) != 0; }
bool TUpgradeNvr::SetQ() const { return NvrTypeTest(kNvrTest_IsNvrClass42, typeCode, version) != 0; }
bool TUpgradeNvr::SetR() const { return NvrTypeTest(kNvrTest_IsNvrClass43, typeCode, version) != 0; }
bool TUpgradeNvr::SetS() const { return NvrTypeTest(kNvrTest_IsNvrClass45, typeCode, version) != 0; }
bool TUpgradeNvr::SetT() const { return NvrTypeTest(kNvrTest_IsNvrClass48, typeCode, version) != 0; }
bool TUpgradeNvr::SetU() const { return NvrTypeTest(kNvrTest_IsNvrClass56, typeCode, version) != 0; }
bool TUpgradeNvr::SetV() const { return NvrTypeTest(kNvrTest_IsNvrClass10, typeCode, version) != 0; }

// Reads two kinds of line: "family" lines with three fields and model rows with four. A malformed
// line is counted and skipped without ending the parse. A repeated family line replaces the
// earlier one, while rows keep the file's order, which GetModelKey depends on.
TModelKeyTable ParseModelKeyTable(const std::string& text, int* bad) {
    TModelKeyTable table;
    int skipped = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() == 3 && f[0] == "family") {
            std::string* slot = f[1] == "R"   ? &table.familyR
                                : f[1] == "Q" ? &table.familyQ
                                : f[1] == "S" ? &table.familyS
                                              : nullptr;
            if (slot && !f[2].empty()) {
                *slot = f[2];
                continue;
            }
        } else if (f.size() == 4 && !Field(f[1]).empty()) {
            TModelKeyRow row;
            const size_t dash = f[0].find('-');
            // A single code such as "7" becomes the range 7 to 7; the comma expression yields true
            // even when the code is 0. "10-12" is read as two numbers, and "12-10" is refused.
            const bool ok = dash == std::string::npos
                                ? ReadNumber(f[0], &row.first) && ((row.last = row.first), true)
                                : ReadNumber(f[0].substr(0, dash), &row.first) &&
                                      ReadNumber(f[0].substr(dash + 1), &row.last) && row.first <= row.last;
            if (ok) {
                row.key = f[1];
                row.specialKey = Field(f[2]);
                row.match = Field(f[3]);
                table.rows.push_back(row);
                continue;
            }
        }
        ++skipped;
    }
    if (bad) *bad = skipped;
    return table;
}

const TModelKeyTable& ModelKeyTable() {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    // A file that can't be opened gives an empty table, which is kept as well: the file isn't
    // tried again until SetModelKeyTable puts another table in place.
    if (!g_table) {
        std::string dir = CPaintManagerUI::GetResourcePath().GetData();
        if (!dir.empty() && dir.back() != '/') dir += '/';
        std::ifstream in(dir + "nvrupgrade_models.tsv");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        g_table = new TModelKeyTable(ParseModelKeyTable(text));
    }
    return *g_table;
}

// Deletes the table that earlier ModelKeyTable calls returned by reference, so no such reference
// may be used after this call.
void SetModelKeyTable(TModelKeyTable table) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    delete g_table;
    g_table = new TModelKeyTable(std::move(table));
}

// The computed codes are settled before the table, so no row can change their key: capacity 64
// gives ".nvr.pkg", 65 gives ".nvr_128.pkg". For other codes the first row covering the code wins.
std::string GetModelKey(const TModelKeyTable& table, uint32_t code, const TUpgradeNvr& nvr, bool special) {
    if (code >= kComputedFirst && code <= kComputedLast)
        return std::string(".nvr") + (nvr.chnCapacity > kComputedWideAbove ? "_128" : "") + ".pkg";
    for (const TModelKeyRow& row : table.rows)
        if (code >= row.first && code <= row.last) return special && !row.specialKey.empty() ? row.specialKey : row.key;
    return kUnknownModelKey;
}

const char* PackageType(const TUpgradeNvr& nvr, bool pkgDevice) {
    if (nvr.SetM() || nvr.SetL() || nvr.SetK() || nvr.SetT() || nvr.SetU()) return ".gz";
    if (nvr.SetA()) return ".bz2";
    if (pkgDevice) return ".pkg";
    return ".gz";
}

// A non-empty `packageName` decides alone, and the table isn't consulted. Otherwise an unknown
// model matches nothing.
int MatchPackage(const TModelKeyTable& table, const std::string& path, uint32_t code, const TUpgradeNvr& nvr,
                 const std::string& packageName, bool special) {
    const std::string lowerPath = Lower(path);
    if (!packageName.empty()) return lowerPath.find(Lower(packageName)) != std::string::npos ? 1 : -1;
    const std::string key = GetModelKey(table, code, nvr, special);
    if (key == kUnknownModelKey) return -1;
    std::string match = key;
    // Without a break, the last covering row with match words wins, and it also replaces a
    // computed key.
    for (const TModelKeyRow& row : table.rows)
        if (code >= row.first && code <= row.last && !row.match.empty()) match = row.match;
    // One of the words separated by '|' is enough. Only the path was lowered, so the words must be
    // lower case in the table to match.
    for (const std::string& want : Split(match, '|'))
        if (!want.empty() && lowerPath.find(want) != std::string::npos) return 1;
    return -1;
}

// The "_128" in the file name counts only for an NVR in none of the sets tested before it.
std::string RemotePkgPath(const TUpgradeNvr& nvr, const std::string& fileName) {
    const char* folder = "/ramdisk/";
    if (nvr.SetK())
        folder = "/mnt/";
    else if (nvr.SetM())
        folder = nvr.SetC() ? "/ramdisk/" : "/mnt/";
    else if (nvr.SetL())
        folder = nvr.SetD() ? "/ramdisk/" : "/usr/";
    else if (nvr.SetS() || nvr.SetR() || nvr.SetQ())
        folder = "/home/admin/";
    else if (fileName.find("_128") != std::string::npos)
        folder = "/usr/";
    return folder + fileName;
}

bool UseMappedFtpPort(const TUpgradeNvr& nvr) {
    return nvr.version >= (nvr.Hisi() ? kUpgMappedPortHisiFrom : kUpgMappedPortX86From);
}

// Yields a pattern only for sets R, Q and S, tested in that order. It is placed in the package's
// own folder: "/home/admin/a.pkg" gives "/home/admin/" plus the pattern.
std::string OlderPackagesPattern(const TModelKeyTable& table, const TUpgradeNvr& nvr, const std::string& remotePath) {
    const std::string& pattern = nvr.SetR() ? table.familyR : nvr.SetQ() ? table.familyQ : table.familyS;
    if (!(nvr.SetR() || nvr.SetQ() || nvr.SetS()) || pattern.empty()) return {};
    const size_t slash = remotePath.rfind('/');
    const std::string folder = slash != std::string::npos && slash != 0 ? remotePath.substr(0, slash + 1) : "";
    return folder + pattern;
}

std::string PackageFileName(const std::string& path) {
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Only the first eight characters count: "20240229_x" gives 20240229, while "20230229" is refused.
// The year comes first in the number, so later dates compare greater.
bool ReadPackageDate(const std::string& text, uint32_t* date) {
    if (text.size() < 8) return false;
    uint32_t y = 0, m = 0, d = 0;
    if (!ReadNumber(text.substr(0, 4), &y) || !ReadNumber(text.substr(4, 2), &m) || !ReadNumber(text.substr(6, 2), &d))
        return false;
    // February has 29 days here; the leap year test below refuses the 29th in other years.
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1900 || m < 1 || m > 12 || d < 1 || int(d) > kDays[m - 1]) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap) return false;
    *date = y * 10000 + m * 100 + d;
    return true;
}

bool IsHttpUrl(const std::string& url) {
    if (url.size() > kUpgUrlMax) return false;
    const std::string lower = Lower(url);
    // The NVR is given plain HTTP addresses only: an HTTPS address is refused.
    constexpr size_t host = 7;
    if (lower.rfind("http://", 0) != 0) return false;
    if (url.size() == host || url[host] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}
