#include "client/nvrmgmt/picture/nvr_pic_shared.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "base/byte_order.h"
#include "client/core/nvr_asker.h"
#include "client/ftp/ftp_task.h"
#include "compat/uitk/render_engine.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace nvrpic {

namespace {

std::string SystemTempFolder() {
    char buf[260] = {};
    const DWORD n = GetTempPathA(sizeof buf, buf);
    std::string folder(buf, n < sizeof buf ? n : 0);
    if (folder.empty()) folder = "/tmp/";
    if (folder.back() != '/') folder += '/';
    return folder;
}

struct TFtpFailure {
    LPARAM value;
    CTextNo text;
};
constexpr TFtpFailure kFtpFailures[] = {{FTP_FAIL_CONNECT, TextNo(50609)},
                                        {FTP_FAIL_REMOTE_FILE, TextNo(50610)},
                                        {FTP_FAIL_DOWNLOAD, TextNo(50611)},
                                        {FTP_FAIL_DOWNLOAD_EXCEPTION, TextNo(50613)}};

}  // namespace

bool InModelSetAB(const CNCLibData* lib) { return lib->IsModelSetA() || lib->IsModelSetB(); }

bool PathByVerC(const CNCLibData* lib) {
    return (InModelSetAB(lib) || lib->IsModelSetC()) && lib->GetNvrVersion() > kVerPathByVerC;
}

bool NatFtpPortNeeded(const CNCLibData* lib) {
    const uint16_t v = lib->GetNvrVersion();
    return InModelSetAB(lib) ? v > kVerNatPortAB : v >= kVerNatPort;
}

void SendPicWndParam(const CNCLibData* lib, INVRDisp* disp, uint8_t value) {
    if (!lib || !disp || lib->GetNvrVersion() <= kVerFtpPort2221 || !InModelSetAB(lib)) return;
    disp->SetSystemParam(kParamPicWnd, &value, 1);
}

void AskPicWndParam(CNvrAsker& asker, const CNCLibData* lib, INVRDisp* disp, uint8_t value,
                    std::function<void()> then) {
    if (!lib || !disp || lib->GetNvrVersion() <= kVerFtpPort2221 || !InModelSetAB(lib)) {
        if (then) then();
        return;
    }
    const bool asked = asker.Ask([disp, value, then]() -> CNvrAsker::Answer {
        uint8_t v = value;
        disp->SetSystemParam(kParamPicWnd, &v, 1);
        return then;
    });
    if (asked) return;
    SendPicWndParam(lib, disp, value);
    if (then) then();
}

void AskNatFtpPort(CNvrAsker& asker, INVRDisp* disp, std::function<void(uint16_t)> take) {
    auto read = [disp]() -> uint16_t {
        uint8_t port[2] = {};
        if (const int rc = disp ? disp->GetFtpPort(port) : -1) {
            NcLogInfo("Get ftp nat port failed, eCode = %d\n", rc);
            return 0;
        }
        return LoadLe16(port);
    };
    const bool asked = asker.Ask([read, take]() -> CNvrAsker::Answer {
        const uint16_t port = read();
        return [take, port] { take(port); };
    });
    if (!asked) take(read());
}

std::string MakePrivateFolder(const char* stem) {
    std::string pattern = SystemTempFolder() + stem + "_XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    return pattern + "/";
}

void RemovePrivateFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

CTextNo FtpFailureText(LPARAM value) {
    for (const TFtpFailure& f : kFtpFailures)
        if (f.value == value) return f.text;
    return CTextNo();
}

std::string PicSizeText(const char* path) {
    std::unique_ptr<TImageInfo> image = CRenderEngine::LoadImage(path);
    if (!image) return {};
    char size[32];
    std::snprintf(size, sizeof size, "%d * %d", image->nX, image->nY);
    return size;
}

}  // namespace nvrpic
