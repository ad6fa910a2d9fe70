// The exported operations of the synopsis composer: argument and state checks, then the
// work of each operation.
#include <cstdio>

#include "osbase/osbase.h"
#include "synopsis/condenser/condenser.h"

namespace {
constexpr const char* kModule = "oa_synop";
constexpr int32_t kMinTextBuffer = 1500;
}  // namespace

#define OA_LOG(level, ...) AVPrintf(level, kModule, __LINE__, __func__, __VA_ARGS__)

extern "C" {

int32_t OASynopGetVersion(void* pvBuffer, int32_t l32BufLen, int32_t* pl32VerLen) {
  if (!pvBuffer) {
    OA_LOG(1, "pvBuffer is NULL!\n");
    return OA_ERR_PARAM;
  }
  if (!pl32VerLen) {
    OA_LOG(1, "pl32VerLen is NULL!\n");
    return OA_ERR_PARAM;
  }
  if (l32BufLen < kMinTextBuffer) {
    OA_LOG(1, "pvBuffer too short[%d]\n", l32BufLen);
    return OA_ERR_PARAM;
  }
  const int l32Len = snprintf(static_cast<char*>(pvBuffer), l32BufLen,
                              "Version: DUVODAZARA_v100.Synop.%s, Compile time: %s %s\n", "100,0,0,005,tmp2",
                              __DATE__, __TIME__);
  *pl32VerLen = l32Len;
  return 0;
}

void OASynopReload(void) {}

}  // extern "C"
