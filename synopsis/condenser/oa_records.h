// In-memory records of the composer: what the readers fill from the extraction data and
// what filtering, placement and composition read. Pointers are native width; the packed
// records keep the byte layout that the working files copy.
#pragma once

#include <cstdint>

#include "oa_list.h"

namespace condenser {

constexpr int32_t OA_NOT_RECORDED = 0x10000000;  // attribute not recorded by the extractor
constexpr int32_t OA_NO_PLATE_TYPE = 0x40000000;
constexpr int64_t OA_NO_TIME = -1000;

// Result codes of the internal steps.
constexpr int32_t OA_E_CREATE_LIST = static_cast<int32_t>(0x85400001);
constexpr int32_t OA_E_LIST_LENGTH = static_cast<int32_t>(0x85400003);
constexpr int32_t OA_E_LIST_PUSH = static_cast<int32_t>(0x85400004);
constexpr int32_t OA_E_LIST_PUSH_COPY = static_cast<int32_t>(0x85400005);
constexpr int32_t OA_E_LIST_LENGTH_NULL = static_cast<int32_t>(0x85400007);
constexpr int32_t OA_E_LIST_CLEAR = static_cast<int32_t>(0x8540000A);
constexpr int32_t OA_E_LIST_AT = static_cast<int32_t>(0x8540000C);
constexpr int32_t OA_E_LIST_HEAD = static_cast<int32_t>(0x8540000D);
constexpr int32_t OA_E_LIST_TAIL = static_cast<int32_t>(0x8540000E);
constexpr int32_t OA_E_LIST_INSERT = static_cast<int32_t>(0x8540000F);
constexpr int32_t OA_E_GROUP_PUSH = static_cast<int32_t>(0x85400011);
constexpr int32_t OA_E_VECTOR_RESERVE = static_cast<int32_t>(0x85400013);
constexpr int32_t OA_E_VECTOR_PUSH = static_cast<int32_t>(0x85400017);
constexpr int32_t OA_E_LIST_DIR = static_cast<int32_t>(0x85400019);
constexpr int32_t OA_E_NO_SUBDIR = static_cast<int32_t>(0x8540001A);
constexpr int32_t OA_E_NO_FILE_KIND = static_cast<int32_t>(0x8540001D);
constexpr int32_t OA_E_XML_REPEATED = static_cast<int32_t>(0x8540001E);
constexpr int32_t OA_E_OPEN_IDX = static_cast<int32_t>(0x8540001F);
constexpr int32_t OA_E_READ_IDX = static_cast<int32_t>(0x85400020);
constexpr int32_t OA_E_IDX_RECORD = static_cast<int32_t>(0x85400021);
constexpr int32_t OA_E_XML_PATH = static_cast<int32_t>(0x85400022);
constexpr int32_t OA_E_XML_OPEN = static_cast<int32_t>(0x85400023);
constexpr int32_t OA_E_XML_ROOT = static_cast<int32_t>(0x85400024);
constexpr int32_t OA_E_COMBINE = static_cast<int32_t>(0x85400026);
constexpr int32_t OA_E_POOL_BUFFER = static_cast<int32_t>(0x85400048);
constexpr int32_t OA_E_DISJOINT_SET = static_cast<int32_t>(0x85400095);

struct TOARect {
    int32_t l32Left, l32Top, l32Width, l32Height;
};

// Vehicle record (56 bytes).
struct TOAVehInfo {
    char as8PlateText[32];
    int32_t l32PlateNum;
    int32_t l32PlateType;
    int32_t l32PlateColor;
    int32_t l32Size;
    int32_t l32Color;
    int32_t l32Depth;
};
static_assert(sizeof(TOAVehInfo) == 56);

// Object-list record: the attributes of one object as the object list gives them.
struct TOAXmlInfo {
    int64_t s64StartTime, s64EndTime, s64BestTime, s64PicOffset;
    TOARect tSrcRect;   // processing coordinates
    TOARect tPartRect;  // as stored
    int32_t l32PicWidth, l32PicHeight;
    int32_t l32SizeClass, l32Area, l32Direction, l32Color, l32ColorWeight, l32Type, l32State;
    int32_t l32ObjId;
    TOAList* ptVehInfoList;  // null unless type is 2
    int32_t l32Reserved;
};

#pragma pack(push, 4)
// One object's picture in one frame (40 bytes).
struct TOAObjInst {
    int32_t l32SplitId;
    int64_t s64Time;
    int32_t l32A, l32B, l32C;  // carried from the index file
    int32_t l32X, l32Y, l32Width, l32Height;
};
// Stored background (28 bytes).
struct TOABgInfo {
    int64_t s64Offset;
    int32_t l32FirstFrame, l32LastFrame, l32FileNo, l32Brightness, l32SplitId;
};
#pragma pack(pop)
static_assert(sizeof(TOAObjInst) == 40);
static_assert(sizeof(TOABgInfo) == 28);

struct TOAObj {
    int32_t l32ObjId, l32DirNo, l32ObjStart, l32Word0;
    int32_t l32SizeClass, l32Area, l32Direction, l32Color, l32ColorWeight, l32Type, l32State;
    TOAList* ptVehInfoList;
    TOARect tSrcRect, tPartRect;
    int64_t s64BestTime, s64StartTime, s64EndTime;
    int64_t s64FirstInstTime, s64LastInstTime;
    int64_t s64PicOffset;
    TOAList* ptObjInstList;
    int32_t l32Word1, l32Word2;
    int32_t l32BestInstIdx;
    int32_t l32PicWidth, l32PicHeight;
};

// An object that continues in the next index file, with what that file says about it.
struct TOACrossObj {
    int32_t l32DirNo;
    TOAObjInst tBestInst;  // filled when the best picture lies in the next index file
    int32_t l32Reserved;
    TOAXmlInfo tInfo;  // l32ObjId is the crossing identifier; the vehicle list is owned here
};

struct TOAGroup {
    int32_t l32GroupStart;
    TOAList* pt2DObjsList;
    int32_t l32BgId;
    int32_t l32GroupLen;
    int32_t l32SegWeight;
};

// Offsets of the two lists each object holds, for OAListClear2D.
extern const int32_t g_al32ObjListOffsets[2];

// Current segment information, written by the readers.
struct TOACurSegInfo {
    int32_t l32SegNo;
    int32_t l32FirstDirNo, l32LastDirNo;
    int32_t l32Version;
    int32_t l32ReaderTable;  // 0 none, else the data version whose readers were chosen
    int32_t l32SrcWidth, l32SrcHeight;
    int32_t l32BgWidth, l32BgHeight;
    int32_t l32HeadWord;
    int32_t l32TotalFrames;
    int32_t l32FramesPerBin;
    int32_t l32MinObjId, l32MaxObjId;
    int64_t s64FirstTime, s64LastTime;
};

// The part of the filter record that the readers and group merging use.
struct TOAFilterData {
    TOAMemPool* ptPool;
    TOACurSegInfo tCurSegInfo;
    uint8_t* pu8ReadBuf;
    int32_t l32ReadBufLen;
    uint8_t* pu8WorkBuf;
    int32_t l32WorkBufLen;
    TOAVector* ptFilterBgInfoVector;       // TOABgInfo
    TOAVector* pu32FilterBgActHistVector;  // u32
    TOAList* pl32XmlObjIDList;             // i32
    TOAList* ptAllGroupsList;              // TOAGroup
    TOAList* ptDatFileList;                // 255-byte data-file names
    TOAList* ptCurCrossList;               // TOACrossObj entering from the previous segment
    TOAList* ptNextCrossList;              // TOACrossObj continuing in the next segment
    int32_t l32DirCursor;                  // data-directory number being read
    int32_t l32DirStatus;                  // 4: a version-201 directory without objects
    int32_t l32FrameOffset;
    int32_t l32PrevSplitId;
    uint8_t au8AttrFlags[8];  // area, size, direction, colour, type, reserved, best picture, time
};

// Makes the lists and vectors of a filter record in its pool; 0 or an error code.
int32_t OAFilterDataInit(TOAFilterData* ptFilter, TOAMemPool* ptPool);
// Destroys every group of a group list with its objects' lists; the list record stays.
int32_t OADestroyGroups(TOAList* ptGroupList);

// Version-300 readers.
int32_t OAReadIdx300(TOAFilterData* ptFilter, const char* ps8IdxPath, const char* ps8XmlPath, int32_t l32DirNo,
                     int32_t* pl32ObjNum);
int32_t ReadXml300(TOAFilterData* ptFilter, const char* ps8XmlPath, TOAList* ptXmlInfoList, int32_t* pl32ObjNum,
                   uint8_t* pu8AttrFlags, TOACurSegInfo* ptSegInfo);

int32_t OAReadIdx201(TOAFilterData* ptFilter, const char* ps8IdxPath, const char* ps8XmlPath, int32_t* pl32ObjNum);
int32_t ReadXml201(TOAFilterData* ptFilter, const char* ps8XmlPath, TOAList* ptXmlInfoList, int32_t* pl32ObjNum,
                   uint8_t* pu8AttrFlags);
int32_t ReadBgDir201(TOAFilterData* ptFilter, const char* ps8BgPath, int32_t* pl32ObjNum);

// Objects crossing into the next segment: fills ptNextCrossList from the first index file
// that did not fit into the segment; on any failure the list ends empty.
void GetNextCrossObj(TOAFilterData* ptFilter, const char* ps8IdxPath, int32_t l32DirNo);
int32_t GetCrossObjInfo(TOAList* ptNextCrossList, const char* ps8XmlPath, const TOACurSegInfo* ptSegInfo,
                        TOAMemPool* ptPool);

// Shared by both object-list readers: sort by identifier and fill identifier gaps with
// zeroed records; destroy a list of object-list records with their vehicle lists.
int32_t OAXmlMakeContiguous(TOAList* ptList, const char* ps8XmlPath);
int32_t OAXmlInfoListDestroy(TOAList* ptList);

// Bounded little-endian reads over a file image.
struct TOACursor {
    const uint8_t* pu8;
    int64_t s64End;
    int64_t s64Pos;
    bool Has(int64_t n) const { return n >= 0 && s64Pos + n <= s64End; }
    bool Skip(int64_t n) {
        if (!Has(n)) return false;
        s64Pos += n;
        return true;
    }
    bool I32(int32_t* p) {
        if (!Has(4)) return false;
        __builtin_memcpy(p, pu8 + s64Pos, 4);
        s64Pos += 4;
        return true;
    }
    bool I64(int64_t* p) {
        if (!Has(8)) return false;
        __builtin_memcpy(p, pu8 + s64Pos, 8);
        s64Pos += 8;
        return true;
    }
};

// Splits a group that dominates the segment into two at the middle of its span.
void OASplitLongGroup(TOAList* ptAllGroupsList, TOAMemPool* ptPool);

// Group merging.
struct TOADisjointSet {
    int32_t l32Size;
    int32_t* pl32Parent;
    int32_t* pl32Rank;
};
int32_t OADisjointSetInit(TOADisjointSet* ptDisJointSet, int32_t l32TmpBufferLen, void* pvTmpBuffer,
                          int32_t l32SetSize);
int32_t OADisjointSetFind(TOADisjointSet* ptDisJointSet, int32_t l32X);
void OADisjointSetUnion2(TOADisjointSet* ptDisJointSet, int32_t l32X, int32_t l32Y);
int32_t CopyObjectRecord(TOAList* ptTarget, const TOAObj* ptObj, TOAMemPool* ptPool);
int32_t CopyGroupRecord(TOAList* ptTarget, const TOAGroup* ptGroup, TOAMemPool* ptPool);
int32_t CombineGroups(TOAFilterData* ptFilter, TOAList* ptTmpAllGroupList, TOAList* pl32CrossIDList);

}  // namespace condenser
