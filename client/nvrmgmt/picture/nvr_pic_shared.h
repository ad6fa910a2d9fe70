// What both picture windows do alike: the NVR models and versions that change how pictures
// are reached, the window notice some NVRs take, the private temporary folder of the local
// copies, the FTP worker's failures they report and the size line of a shown picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/uikit/lang_str.h"
#include "compat/win32/win32_types.h"

class CNCLibData;
class CNvrAsker;
class INVRDisp;

namespace nvrpic {

// The system parameter telling the NVR a picture window opened or closed, and the versions
// from which the NVR takes it, gives the path by the C-model request and maps its FTP port.
constexpr uint8_t kParamPicWnd = 64, kPicWndOpen = 2, kPicWndClose = 3;
constexpr uint16_t kVerFtpPort2221 = 12838, kVerPathByVerC = 12830, kVerNatPort = 12820, kVerNatPortAB = 12817;

bool InModelSetAB(const CNCLibData* lib);
// The picture's path is asked of the NVR before it is fetched.
bool PathByVerC(const CNCLibData* lib);
// The NVR is reached through NAT and its FTP port is mapped.
bool NatFtpPortNeeded(const CNCLibData* lib);
void SendPicWndParam(const CNCLibData* lib, INVRDisp* disp, uint8_t value);
// The same notice sent by the asker's thread, not waited for. `then` runs on the window
// thread with the NVR's answer, or at once when the NVR takes no notice (a window's closing).
void AskPicWndParam(CNvrAsker& asker, const CNCLibData* lib, INVRDisp* disp, uint8_t value,
                    std::function<void()> then = {});
// The FTP port the NVR names through NAT, read by the asker's thread: `take` gets it on the
// window thread, or 0 when the NVR did not give it (logged).
void AskNatFtpPort(CNvrAsker& asker, INVRDisp* disp, std::function<void(uint16_t)> take);

// A new folder of the user's own (owner-only) in the system's temporary folder, named from
// `stem`, with a trailing separator; empty when it cannot be made.
std::string MakePrivateFolder(const char* stem);
void RemovePrivateFolder(const std::string& folder);

// The language text of an FTP worker's failure value, 0 for a value that is not reported.
CTextNo FtpFailureText(LPARAM value);
// "width * height" of a picture file, empty when it cannot be read.
std::string PicSizeText(const char* path);

}  // namespace nvrpic
