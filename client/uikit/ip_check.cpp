// Validation of dotted IPv4 texts with the localized reason of a rejection.
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"

namespace {

void SetError(char* error, const char* text) {
    if (!error) return;
    snprintf(error, 255, "%s", text);
}

}  // namespace

bool CheckIpAddress(CDuiIPAddress* control, const char* text, int kind, char* error) {
    if (!text) return false;
    // inet_aton reads the same forms as inet_addr but tells a text it cannot read from
    // 255.255.255.255, which would otherwise pass as a valid mask.
    in_addr addr{};
    bool readable = inet_aton(text, &addr) != 0;
    uint32_t ip = ntohl(addr.s_addr);
    uint32_t first = ip >> 24;
    bool ok = false;
    switch (kind) {
        case 1:
        case 2:
            ok = readable && ((first >= 1 && first <= 223) || ip == 0);
            if (!ok) {
                SetError(error, LangStr(29079));
                if (control && readable) {
                    uint32_t fixed = first == 0 ? 1 : first >= 224 ? 223 : first;
                    control->SetIP(BYTE(fixed), BYTE(ip >> 16), BYTE(ip >> 8), BYTE(ip));
                    control->Invalidate();
                }
            }
            break;
        case 3:
            ok = readable && ((first >= 224 && first <= 239) || ip == 0);
            if (!ok) {
                SetError(error, LangStr(10619));
                if (control) {
                    control->SetIP(0, 0, 0, 0);
                    control->Invalidate();
                }
            }
            break;
        case 5: {
            uint32_t x = (ip << 1) ^ ip;
            uint32_t low = x & 0x7FFFFFFF;
            ok = readable && (ip & 0x80000000) && low && (low & (low - 1)) == 0;
            if (!ok) SetError(error, LangStr(10620));
            break;
        }
        default: ok = false; break;
    }
    if (ok && error) memset(error, 0, 255);
    return ok;
}
