/*
 * Turns a failed connect into one line of text: the error type picks a numbered language text, and
 * the NVR record fills in its name and the address and port that go with its login mode.
 */
#include "client/monitor/connect_fail_text.h"

#include <cstring>

#include "client/core/nclib_msg_handle.h"

namespace {

// The size bound matters for a field filled to its last byte: without a terminator the read still
// stops at the array's end.
std::string Text(const char* s, size_t size) { return std::string(s, strnlen(s, size)); }

}  // namespace

std::string BuildConnectFailText(int type, const TNvrInfo& nvr, int language) {
    const std::string name = Text(nvr.NvrName, sizeof(nvr.NvrName));
    const std::string local = Text(nvr.NvrAddr, sizeof(nvr.NvrAddr));
    const std::string remote = Text(nvr.NvrAddrRemote, sizeof(nvr.NvrAddrRemote));
    const std::string socks = Text(nvr.Socks5Addr, sizeof(nvr.Socks5Addr));
    const std::string localPort = std::to_string(nvr.NvrPort);
    const std::string remotePort = std::to_string(nvr.NvrPortRemote);
    const std::string socksPort = std::to_string(nvr.Socks5Port);
    const bool localMode = nvr.DefaultLoginMode == 0;

    std::string text;
    if (type == 14 || type == 22) {
        // Login mode 0 takes the lower number of each pair: type 22 gives 217 with the local
        // address, any other mode 218 with the remote one.
        const CTextNo number =
            type == 14 ? (localMode ? TextNo(210) : TextNo(211)) : (localMode ? TextNo(217) : TextNo(218));
        text = localMode ? NcFormatLangText(number, {name, local, localPort})
                         : NcFormatLangText(number, {name, remote, remotePort});
    } else if (type >= 15 && type <= 19) {
        // Type 17, for example, passes offset 2 into the range 212 to 216.
        const CTextNo number = TextNoIn(212, 216, type - 15);
        if (language == 1 || language == 2 || language == 5)
            text = NcFormatLangText(number, {socks, socksPort, name, remote, remotePort});
        else if (language == 3 || language == 4 || language == 6)
            text = NcFormatLangText(number, {name, remote, remotePort, socks, socksPort});
    } else {
        text = NcFormatLangText(TextNo(219), {name});
    }
    if (text.size() > CONNECT_FAIL_TEXT_MAX) text.resize(CONNECT_FAIL_TEXT_MAX);
    return text;
}
