// Stored-data file access for both data versions.
#include "oa_datfile.h"

#include <cstdlib>
#include <cstring>
#include <string>

#define OA_LOG_MODULE "oa_read_file"
#include "oa_log.h"

namespace condenser {
namespace {

constexpr int32_t kBgList = static_cast<int32_t>(0x8540002D);
constexpr int32_t kBgName = static_cast<int32_t>(0x8540002A);
constexpr int32_t kBgOpen = static_cast<int32_t>(0x8540002B);
constexpr int32_t kDatList = static_cast<int32_t>(0x8540002E);
constexpr int32_t kDatName = static_cast<int32_t>(0x8540002F);
constexpr int32_t kDatOpen = static_cast<int32_t>(0x85400030);
constexpr int32_t kOpen300 = static_cast<int32_t>(0x85400031);
constexpr int32_t kNoFileNo = static_cast<int32_t>(0x85400032);

std::string Name(const void* pv) {
    const auto* p = static_cast<const char*>(pv);
    return std::string(p, strnlen(p, 255));
}

}  // namespace

int32_t OAGetDatFile201(TOAList* ptNames, int32_t, int32_t, FILE** ppFile) {
    *ppFile = nullptr;
    if (OAListCheck(ptNames) != OA_LIST_VALID || OAListGetLength(ptNames) < 2) {
        AVPrintf(1, "oa_read_v201_file", __LINE__, "OAGetDatFile201", "Can't find Dat File\n");
        return kDatList;
    }
    const std::string s = Name(OAListAt(ptNames, 1));
    if (s.find(".dat") == std::string::npos) {
        AVPrintf(1, "oa_read_v201_file", __LINE__, "OAGetDatFile201", "Can't find Dat File\n");
        return kDatName;
    }
    *ppFile = fopen(s.c_str(), "rb");
    if (!*ppFile) {
        AVPrintf(1, "oa_read_v201_file", __LINE__, "OAGetDatFile201", "Can't find Dat File\n");
        return kDatOpen;
    }
    return 0;
}

int32_t OAGetBgFile201(TOAList* ptNames, int32_t, int32_t, FILE** ppFile) {
    *ppFile = nullptr;
    if (OAListCheck(ptNames) != OA_LIST_VALID || OAListGetLength(ptNames) < 1) {
        AVPrintf(1, "oa_read_v201_file", __LINE__, "OAGetBgFile201", "Can't find Bg File\n");
        return kBgList;
    }
    const std::string s = Name(OAListAt(ptNames, 0));
    if (s.find(".bg") == std::string::npos) {
        AVPrintf(1, "oa_read_v201_file", __LINE__, "OAGetBgFile201", "Can't find Bg File\n");
        return kBgName;
    }
    *ppFile = fopen(s.c_str(), "rb");
    if (!*ppFile) {
        AVPrintf(1, "oa_read_v201_file", __LINE__, "OAGetBgFile201", "Can't find Bg File\n");
        return kBgOpen;
    }
    return 0;
}

int32_t OAGetDatFile300(TOAList* ptNames, int32_t l32FileNo, int32_t l32SplitId, FILE** ppFile) {
    *ppFile = nullptr;
    int32_t l32NameSplit = 0;  // a name without "_std" keeps the split part of the one before
    for (const char* e = OAListFirst<const char>(ptNames); e; e = OAListNext(e)) {
        const std::string sFull = Name(e);
        std::string s = sFull;
        const size_t bt = s.rfind("_bt");
        if (bt == std::string::npos) {
            AVPrintf(1, "oa_read_v300_file", __LINE__, "OAGetDatFile300", "File Name Error!\n");
            continue;
        }
        s.resize(bt);
        const size_t fn = s.rfind("fn");
        if (fn == std::string::npos) {
            AVPrintf(1, "oa_read_v300_file", __LINE__, "OAGetDatFile300", "File Name Error!\n");
            continue;
        }
        const int32_t l32No = atoi(s.c_str() + fn + 2);
        const size_t std = s.rfind("_std");
        if (std != std::string::npos) l32NameSplit = atoi(s.c_str() + std + 4);
        if (l32No == l32FileNo && (l32SplitId == 0 || l32SplitId == l32NameSplit)) {
            *ppFile = fopen(sFull.c_str(), "rb");
            if (!*ppFile) {
                AVPrintf(1, "oa_read_v300_file", __LINE__, "OAGetDatFile300", "Open Dat File[%s] Error!\n",
                         sFull.c_str());
                return kOpen300;
            }
            return 0;
        }
    }
    AVPrintf(1, "oa_read_v300_file", __LINE__, "OAGetDatFile300", "Can not find fileno[%d]!\n", l32FileNo);
    return kNoFileNo;
}

int32_t OAInitFileOperaPtr(int32_t l32Version, TOAFileOpera* ptOut) {
    if (l32Version == 201) {
        *ptOut = {OAGetDatFile201, OAGetBgFile201};
        return 0;
    }
    if (l32Version == 300) {
        *ptOut = {OAGetDatFile300, OAGetDatFile300};
        return 0;
    }
    AVPrintf(1, "oa_read_file", __LINE__, "OAInitFileOperaPtr", "Wrong FILE version:%d!\n", l32Version);
    return 1;
}

}  // namespace condenser
