// Protobuf bodies from an NVR: every message of both schemas, and the device-list update
// of the cache that decodes NvrMsgListDevInfoNotify.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "NvrDeviceManage.pb.h"
#include "nvrmsg.pb.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        // Error lines still reach the log file: the test run names a folder for it.
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
        g_byNcLogLevel = 0;
        g_dwNcLibPrintMask = 0;
        google::protobuf::SetLogHandler(nullptr);
        return true;
    }();
    (void)quiet;
    int n = (int)size;
    PBNclib::NvrMsgListDevInfoNotify a;
    PBNclib::NvrMsgAllRecordCfgAck b;
    PBNclib::NvrMsgDvsUpdateNty c;
    PBNclib::NvrMsgGetSrvAlrmHdlReq d;
    PBNclib::NvrMsgQueryAlarmDataNty e;
    PBNclib::NvrMsgUserInfoModPW f;
    PBNclib::NvrMsgUserInfoChgNty g;
    google::protobuf::Message* all[] = {&a, &b, &c, &d, &e, &f, &g};
    for (google::protobuf::Message* m : all)
        if (m->ParsePartialFromArray(data, n)) (void)m->SerializePartialAsString();
    auto cache = std::make_unique<CNCLibData>(nullptr);
    cache->SetVersion(12820);
    cache->SetTypeCode(40);
    if (cache->GetEncBaseInfo(data, (uint32_t)size)) {
        TDevInfo info;
        for (uint32_t i = 1; i <= 128; i++) cache->GetDvsInfo((uint8_t)i, &info);
    }
    return 0;
}
