#include "client/app/asset_list.h"

#include <cstdio>
#include <iomanip>

#include "compat/uitk/paint_manager.h"
#include "client/uikit/lang_str.h"

namespace {

const char kSeparator[] = "/************************************************************/";

std::string DottedIp(uint32_t ip) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip & 0xFF, ip >> 8 & 0xFF, ip >> 16 & 0xFF, ip >> 24 & 0xFF);
    return text;
}

void Separators(std::ostream& out) { out << kSeparator << "\n" << kSeparator << "\n"; }

}  // namespace

void WriteAssetList(std::ostream& out, const std::vector<TAssetNvr>& nvrs) {
    Separators(out);
    for (const TAssetNvr& n : nvrs) {
        out << "\n";
        // Texts longer than their field are written whole.
        out << "NVR" << n.nNumber << LangStr(38214) << std::left << std::setw(32) << n.strName << LangStr(38216)
            << std::setw(20) << n.strModel << LangStr(38215) << std::setw(20) << n.strAddress << "\n";
        int number = 0;
        for (const TAssetDevice& d : n.vecDevices) {
            out << LangStr(38217) << std::setw(3) << ++number << LangStr(38218) << std::setw(20) << d.strName
                << LangStr(38219) << std::setw(20) << d.strModel << LangStr(38220) << std::setw(20) << DottedIp(d.dwIp)
                << LangStr(38231) << std::setw(20) << (d.bOnline ? LangStr(10200) : LangStr(10201)) << "\n";
        }
    }
    out << "\n";
    Separators(out);
}
