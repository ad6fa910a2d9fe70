// Packed user and alarm records exchanged with the NVR and kept by the data cache.
#ifndef NVRLINK_CORE_USER_RECORDS_H
#define NVRLINK_CORE_USER_RECORDS_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Entry of the NVR's user list (74 bytes).
struct TNcUserBase {
    uint8_t UserId;
    uint8_t byReserved;
    uint8_t byUserState;
    uint8_t byChgByte;
    uint32_t dwChgWord;
    char szUserName[33];  // scrambled on the wire, plain in the cache
    char szUserPwd[33];   // kept as received
};

// User record of the user information reply (675 bytes), one slot of the user table.
struct TNcUserRec {
    TNcUserBase tBase;
    uint8_t abyPart1[64];
    uint8_t abyPart2[256];
    uint8_t abyPart3[24];
    uint8_t byPart4;
    uint8_t abyPart5[256];
};

struct TNvrChnPri {
    uint8_t DevId;
    uint8_t ChnIdx;
    uint8_t byPri;  // value 2: may view
    uint8_t byReserved;
};

// The logged-in user's record and the body of user requests (845 bytes).
struct TNvrUserInfo {
    uint8_t UserId = 0;
    char szUserName[33] = {};
    char szPwd[33] = {};
    uint8_t byReserved1 = 0;
    uint8_t abyReserved2[256] = {};
    uint16_t wNvrPri = 0;
    TNvrChnPri aChnPri[128] = {};
    uint8_t abyReserved3[3] = {};
    uint32_t dwReserved4 = 0;
};

struct TNvrAlarmLink {
    uint32_t dwItem;
    uint8_t byItem1;
    uint8_t byItem2;
};

// Alarm linkage record built from the NVR's linkage notification (1,064 bytes).
struct TNvrAlarmInfo {
    uint8_t abyHead[21] = {};  // alarm source words, carried unchanged
    TNvrAlarmLink aLink[128] = {};
    uint32_t adwTail[2] = {};
    uint8_t abyZero[7] = {};
    uint8_t byPairNum = 0;
    uint8_t byInsId = 0;
    uint8_t abyPairSecond[128] = {};
    uint8_t abyPairFirst[128] = {};
    uint8_t abyZero2[2] = {};
};
#pragma pack(pop)

static_assert(sizeof(TNcUserBase) == 74 && offsetof(TNcUserBase, szUserName) == 8 &&
                  offsetof(TNcUserBase, szUserPwd) == 41,
              "TNcUserBase layout");
static_assert(sizeof(TNcUserRec) == 675 && offsetof(TNcUserRec, abyPart2) == 138 &&
                  offsetof(TNcUserRec, byPart4) == 418 && offsetof(TNcUserRec, abyPart5) == 419,
              "TNcUserRec layout");
static_assert(sizeof(TNvrUserInfo) == 845 && offsetof(TNvrUserInfo, szPwd) == 34 &&
                  offsetof(TNvrUserInfo, wNvrPri) == 324 && offsetof(TNvrUserInfo, aChnPri) == 326 &&
                  offsetof(TNvrUserInfo, dwReserved4) == 841,
              "TNvrUserInfo layout");
static_assert(sizeof(TNvrAlarmInfo) == 1064 && offsetof(TNvrAlarmInfo, aLink) == 21 &&
                  offsetof(TNvrAlarmInfo, adwTail) == 789 && offsetof(TNvrAlarmInfo, byPairNum) == 804 &&
                  offsetof(TNvrAlarmInfo, abyPairSecond) == 806 && offsetof(TNvrAlarmInfo, abyPairFirst) == 934,
              "TNvrAlarmInfo layout");

constexpr uint32_t NCLIB_MAX_USER = 65;
constexpr uint32_t NCLIB_GROUP_TABLE_LEN = 545;
constexpr uint32_t NCLIB_DISK_TABLE_LEN = 3457;
constexpr uint32_t NCLIB_DISK_ENTRY_LEN = 108;
constexpr uint32_t NCLIB_MAX_DISK = 32;
constexpr uint32_t NCLIB_PART_TABLE_LEN = 9730;
constexpr uint32_t NCLIB_PART_ENTRY_LEN = 151;
constexpr uint32_t NCLIB_MAX_PART = 64;
constexpr uint32_t NCLIB_ALLALARM_LEN = 1331;

enum EUserInfoChgType : uint8_t { USER_INFO_CHG_TYPE_ADD = 1 };

#endif
