// NVR wire messages as they arrive from an NVR: parsing in both forms, the length rules,
// the register reply and the cache's packed-record updates. The first input byte picks
// the NVR version class and the event; the rest is the OSP body.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/nvr_msg.h"

namespace {
const uint16_t kEvents[] = {NVR_NC_REGISTER_ACK,
                            NVR_NC_REGISTER_NACK,
                            NVR_NC_LIST_DEVINFO_NTY,
                            NVR_NC_LIST_DECODERINFO_NTY,
                            NVR_NC_DEV_ENCCHNINF_NTY,
                            NVR_NC_DECODER_CHNINFO_NTY,
                            NVR_NC_ALLDVS_STATUS_NTY,
                            NVR_NC_GETALL_RECORD_CONFIG_ACK,
                            NVR_NC_CHANGE_RECORD_CONFIG_NTY,
                            NVR30_NC_GET_CUTLINE_ACK,
                            NVR_NC_GET_MPUSTATUS_ACK,
                            NVR_NC_LOGOUT_ACK};
const uint16_t kVersions[] = {0x1E00, 0x2800, 12819, 12820, 0x3229, 0};

CNCInsCfg* Cfg() {
    static TNcConInfo info{};
    static CNCInsCfg* cfg = [] {
        OspInit(0, 0, nullptr, 512, 1024);
        // The platform stops before the leak check at exit, so log texts still queued for its
        // log task are freed instead of reported.
        std::atexit([] { OspQuit(); });
        // Error lines still reach the log file: the test run names a folder for it.
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
        g_byNcLogLevel = 0;
        g_dwNcLibPrintMask = 0;
        info.wInsId = 3;
        return new CNCInsCfg(&info);
    }();
    return cfg;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    uint8_t sel = data[0];
    data++;
    size--;
    auto msg = std::make_unique<CNvrMsg>();
    msg->FromBuffer((uint32_t)size, data);
    auto ext = std::make_unique<CNvrMsgExt>();
    ext->FromBuffer((uint32_t)size, data);
    (void)NvrNormalRouteForm(msg->GetEvent(), (uint32_t)size);
    (void)NvrSyncRouteForm(msg->GetEvent(), (uint32_t)size);

    CNCInsCfg* cfg = Cfg();
    CNCLibData* d = cfg->m_pcLibData;
    d->SetVersion(kVersions[(sel >> 4) % 6]);
    d->SetTypeCode((sel & 1) ? 100 : 40);
    uint16_t event = kEvents[(sel & 0x0F) % 12];
    msg->SetEvent(event);
    ext->SetEvent(event);
    cfg->SetState(event == NVR_NC_LOGOUT_ACK      ? NCSTATE_NORMAL
                  : event <= NVR_NC_REGISTER_NACK ? NCSTATE_LOGOUT
                                                  : NCSTATE_LOGIN);
    cfg->m_nSyncDataState = 0;  // cache updates only, no requests
    CManagerDisp* m = cfg->m_pcManager;
    if (event <= NVR_NC_LOGOUT_ACK && event != NVR_NC_LIST_DEVINFO_NTY)
        m->HandleEvent(event, msg.get());
    else if (sel & 0x80)
        m->OnHandleSyncLibDataExt(ext.get());
    else
        m->OnHandleSyncLibData(msg.get());

    // User, partition, alarm and output bodies the user and settings dispatchers hand to the cache.
    std::vector<uint8_t> body(ext->GetMsgBody(), ext->GetMsgBody() + ext->GetMsgLen());
    uint32_t n = (uint32_t)body.size();
    switch (sel % 9) {
        case 0: d->UpdateUserList(body.data(), n); break;
        case 1: d->UpdateUserInfoChanged(body.data(), n); break;
        case 2: d->UpdateUserPri(body.data(), n); break;
        case 3: d->UpdateAllAlarm(body.data(), n); break;
        case 4: d->UpdateAlarmLinkInfo(body.data(), n); break;
        case 5: d->UpdatePartitionCapacity(body.data(), n); break;
        case 6: d->Outputs().UpdateTwCyclePlans(body.data(), n, d->IsOldProtocol()); break;
        case 7: d->Outputs().UpdateSecStatus(body.data(), n); break;
        default: d->Outputs().UpdateTvWallState(body.data(), n); break;
    }
    return 0;
}
