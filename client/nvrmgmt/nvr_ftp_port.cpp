#include "client/nvrmgmt/nvr_ftp_port.h"

#include "base/byte_order.h"
#include "client/nvrmgmt/upgrade/nvr_upgrade_rules.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr uint16_t kSwitchAbove = 12838;

TUpgradeNvr NvrOf(CNCLibData* lib) {
    TUpgradeNvr n;
    n.typeCode = lib->GetNvrType();
    n.version = lib->GetNvrVersion();
    return n;
}

}  // namespace

bool IsFtpSwitchNvr(CNCLibData* lib) {
    if (!lib) return false;
    const TUpgradeNvr n = NvrOf(lib);
    return n.version > kSwitchAbove && n.Hisi();
}

int NvrFtpControlPort(CNCLibData* lib, INVRDisp* nvr, uint16_t standard, uint16_t* port) {
    *port = standard;
    if (!lib) return 0;
    if (nvr && IsFtpSwitchNvr(lib)) *port = kUpgSwitchedFtpPort;
    if (!nvr || !lib->GetThroughNat() || !UseMappedFtpPort(NvrOf(lib))) return 0;
    uint8_t mapped[2];
    StoreLe16(mapped, *port);
    if (const int rc = nvr->GetFtpPort(mapped)) {
        *port = standard;
        return rc;
    }
    *port = LoadLe16(mapped);
    return 0;
}
