// Storage requests: state, disks, formatting, the recording schedule and the snapshot
// settings; and the snapshot picture of a live channel.
#ifndef CAMSDK_CGI_CGI_STORAGE_H
#define CAMSDK_CGI_CGI_STORAGE_H

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TIpcStorageState {
    char state[64];
};
struct TIpcDisk {
    uint8_t sn;
    uint32_t diskcapacity;
    uint32_t risidual;
    char state[17];
    char type[17];
    char attribute[17];
};
struct TIpcStorageMgr {
    char fullmode[17];
    uint32_t disknum;
    TIpcDisk disks[8];  // as many as the record length the caller gives holds
};
struct TIpcFormatState {
    uint8_t isformating;
    uint16_t progress;
};
struct TIpcRecSchedule {
    uint8_t enabled;
    char preparetime[9];
    char delaytime[9];
    char rectype[7];
    char esps[64];
};
struct TIpcSnapPicCfg {
    char type[9];
    char resolution[10];
    char quality[17];
};
struct TIpcSnapEvent {
    uint8_t enable;
    uint16_t snapspeed;
    uint16_t eventsnapnum;
};
struct TIpcSnapTime {
    uint8_t enable;
    char snaptype[5];
    uint16_t snapspeed;
    uint16_t snapnum;
};
#pragma pack(pop)
static_assert(sizeof(TIpcDisk) == 60 && sizeof(TIpcFormatState) == 3 && sizeof(TIpcSnapEvent) == 5 &&
                  sizeof(TIpcSnapTime) == 10,
              "storage records are part of the interface");

namespace camsdk {
namespace cgistorage {

// The reads take the record length the caller gives where the record's end is open.
bool Analvze_GetStorageState(const char* szReply, TIpcStorageState* pRec, uint32_t recLen, char* szTag, size_t tagCap);
bool Analvze_GetStorageNum(const char* szReply, uint32_t* pCount);
bool Analvze_GetStorageMgr(const char* szReply, TIpcStorageMgr* pRec, uint32_t recLen, char* szTag, size_t tagCap,
                           uint32_t* pTagLen);
bool Build_SendXml_SetStorageMgr(const TIpcStorageMgr* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_DiskFomat(const uint8_t* pDisk, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_GetFomatProgress(char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetFomatProgress(const char* szReply, TIpcFormatState* pRec, uint32_t recLen);
bool Analvze_GetRecSchedule(const char* szReply, TIpcRecSchedule* pRec, uint32_t recLen, char* szTag, size_t tagCap,
                            uint32_t* pTagLen);
bool Build_SendXml_SetRecSchedule(const TIpcRecSchedule* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetSnapPicCfg(const char* szReply, TIpcSnapPicCfg* pRec, char* szTag, size_t tagCap, uint32_t* pTagLen);
bool Build_SendXml_SetSnapPicCfg(const TIpcSnapPicCfg* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetSnapEvent(const char* szReply, TIpcSnapEvent* pRec);
bool Build_SendXml_SetSnapEvent(const TIpcSnapEvent* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetSnapTime(const char* szReply, TIpcSnapTime* pRec);
bool Build_SendXml_SetSnapTime(const TIpcSnapTime* pRec, char* pBlock, size_t cap, const std::string& auc);

// Snapshot: the request for picture number `num`, the picture's URL from the reply (at most
// 259 characters) and the GET of the picture's path.
bool Build_SendXml_PuSnapShot(char* pBlock, size_t cap, const std::string& auc, uint32_t num);
bool Analvze_PuSnapShot(const char* szReply, char szUrl[260]);
bool Build_SendXml_PuPicData(const char* szUrl, char* pBlock, size_t cap);

}  // namespace cgistorage
}  // namespace camsdk

#endif
