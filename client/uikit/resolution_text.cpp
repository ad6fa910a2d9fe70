// The display helpers: the text of a video resolution code, from the program's resolution
// table (text resource "TXT" 141: lines "code = text"), and a camera's display name.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "client/uikit/data_exchange.h"
#include "client/uikit/uikit_host.h"

namespace {

// The program's string 120, in the code page the table's texts use.
const char kUnknownResolution[] = "\xCE\xB4\xD6\xAA - %d";

// Without the resource the result is an empty string. The size is taken from the resource, so the
// bytes need no terminating zero.
std::string LoadTable() {
    HRSRC res = FindResourceA(nullptr, MAKEINTRESOURCEA(141), "TXT");
    HGLOBAL mem = res ? LoadResource(nullptr, res) : nullptr;
    const char* data = mem ? static_cast<const char*>(LockResource(mem)) : nullptr;
    if (!data) return std::string();
    return std::string(data, SizeofResource(nullptr, res));
}

}  // namespace

// Puts the channel number, at least two digits wide, before the name when the NVR has one: channel
// 7 and "Gate" give "07 Gate". Returns null when there is no NVR for the index. The text is cut at
// 63 bytes and stays in a static buffer that the next call overwrites.
const char* GetCameraDisplayName(int deviceNumber, const char* deviceName, int nvrIndex) {
    static char result[64];
    memset(result, 0, sizeof result);
    IUikitNvr* nvr = UikitNvr(nvrIndex);
    if (!nvr) return nullptr;
    int channel = 0;
    if (nvr->HasChannelNumbers() && nvr->GetDeviceChannelNumber(deviceNumber, &channel))
        snprintf(result, sizeof result, "%.2d %s", channel, deviceName ? deviceName : "");
    else
        snprintf(result, sizeof result, "%s", deviceName ? deviceName : "");
    return result;
}

const char* GetResolutionText(int code) {
    static std::mutex lock;
    static char result[256];
    std::lock_guard<std::mutex> guard(lock);
    // Loaded on the first call and kept, even when empty; every code then gets the fallback text.
    static const std::string table = LoadTable();
    char key[16];
    snprintf(key, sizeof key, "%d", code);
    const int length = int(table.size());
    int pos = 0;
    char line[512];
    while ((pos = NextToken("\r\n", table.c_str(), pos, length, line, sizeof line)) >= 0) {
        // Lines of eight characters or fewer are passed over, even when the code matches: "1 =
        // QCIF" has eight.
        if (strlen(line) <= 8) continue;
        char token[64];
        int end = NextToken(" =", line, 0, int(strlen(line)), token, sizeof token);
        if (end < 0 || strcmp(token, key) != 0) continue;
        // The 3 skips the blank, equals sign and blank behind the code; a line that ends sooner
        // gives an empty text.
        const char* text = end + 3 <= int(strlen(line)) ? line + end + 3 : "";
        snprintf(result, sizeof result, "%s", text);
        return result;
    }
    snprintf(result, sizeof result, kUnknownResolution, code);
    return result;
}
