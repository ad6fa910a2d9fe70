// Opening the stored-data files of a data directory: the data file holding object pictures
// and backgrounds, by file number and split part, for each data version.
#pragma once

#include <cstdint>
#include <cstdio>

#include "oa_list.h"

namespace condenser {

typedef int32_t (*TOAGetFileFunc)(TOAList* ptNames, int32_t l32FileNo, int32_t l32SplitId, FILE** ppFile);

int32_t OAGetDatFile201(TOAList* ptNames, int32_t l32FileNo, int32_t l32SplitId, FILE** ppFile);
int32_t OAGetBgFile201(TOAList* ptNames, int32_t l32FileNo, int32_t l32SplitId, FILE** ppFile);
int32_t OAGetDatFile300(TOAList* ptNames, int32_t l32FileNo, int32_t l32SplitId, FILE** ppFile);

struct TOAFileOpera {
    TOAGetFileFunc pfGetDatFile;
    TOAGetFileFunc pfGetBgFile;
};
// The routines of a data version; 0, or 1 for an unknown version.
int32_t OAInitFileOperaPtr(int32_t l32Version, TOAFileOpera* ptOut);

}  // namespace condenser
