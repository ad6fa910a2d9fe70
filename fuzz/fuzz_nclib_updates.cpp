// Device and channel bodies from an NVR: every list, status and single-device update of the
// data cache, at the versions whose record forms and limits differ, followed by the reads
// and listings that walk what was taken.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "nvrlink/core/data/nclib_chn_listing.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

struct TVariant {
    uint16_t wVersion;
    uint8_t byType;
};
// Old record forms, the binary encoder list of a large NVR, the compact status form.
const TVariant kVariants[] = {{2560, 20}, {12818, 20}, {12822, 100}, {12820, 40}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        // Error lines still reach the log file: the test run names a folder for it.
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
        g_byNcLogLevel = 0;
        g_dwNcLibPrintMask = 0;
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const TVariant& v = kVariants[data[0] % 4];
    const uint8_t* body = data + 1;
    uint32_t len = (uint32_t)(size - 1);
    auto cache = std::make_unique<CNCLibData>(nullptr);
    cache->SetVersion(v.wVersion);
    cache->SetTypeCode(v.byType);
    int isDecoder = 0;
    cache->GetEncBaseInfo(body, len);
    cache->UpdateDecoderList(body, len);
    cache->UpdateDevInfo(body, len, &isDecoder);
    cache->UpdateStatus(body, len, &isDecoder);
    cache->UpdateAllStatus(body, len);
    cache->UpdateAllStatusExt(body, len);
    cache->UpdateEncChnList(body, len);
    cache->UpdateDecChnList(body, len);
    cache->UpdateDvsExtCap(body, len);
    cache->UpdateNvrInfo(body, len);
    cache->SetFindDevList(body, len);
    cache->UpdateRecParamList(body, len);
    cache->UpdateRecParam(body, len);
    (void)NcLibEncListing(*cache);
    (void)NcLibDecListing(*cache);
    (void)NcLibEncChnListing(*cache);
    (void)NcLibDecChnListing(*cache);
    for (uint16_t i = 0; i < 130; i++) {
        TChnInfo st;
        cache->GetEncChnStateByIndex(i, &st);
        cache->GetDecChnStateByIndex(i, &st);
    }
    return 0;
}
