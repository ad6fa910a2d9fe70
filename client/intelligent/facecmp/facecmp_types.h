// Records and result codes of the face-comparison client: what the face views pass in and
// receive back, the rows of a feature library, and the records that cross into the face
// algorithm library (declared here at native pointer width; the library is loaded by file
// name, so its header is not included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Result codes (0 = success).
constexpr uint32_t FC_OK = 0;
constexpr uint32_t FC_ERR_PICTURE = 10002;
constexpr uint32_t FC_ERR_DETECT = 10003;
constexpr uint32_t FC_ERR_EXTRACT = 10004;
constexpr uint32_t FC_ERR_FEATURE_FILE = 10005;
constexpr uint32_t FC_ERR_ARGUMENT = 10006;
constexpr uint32_t FC_ERR_COMPARE = 10007;
constexpr uint32_t FC_ERR_LIB_FEATURE_CREATE = 10009;
constexpr uint32_t FC_ERR_LIB_DB_CREATE = 10010;
constexpr uint32_t FC_ERR_IMAGE_COUNT = 10012;
constexpr uint32_t FC_ERR_LIB_FEATURE_DELETE = 10013;
constexpr uint32_t FC_ERR_LIB_DB_DELETE = 10014;
constexpr uint32_t FC_ERR_ROWS_WRITE = 10016;
constexpr uint32_t FC_ERR_ROWS_READ = 10017;
constexpr uint32_t FC_ERR_MEMORY = 10018;
constexpr uint32_t FC_ERR_NO_FACE = 10019;
constexpr uint32_t FC_ERR_ROWS_CLEAR = 10020;
constexpr uint32_t FC_ERR_NO_CLEARED_ROW = 10021;
constexpr uint32_t FC_ERR_FIELD = 10022;
constexpr uint32_t FC_ERR_NO_LIBRARY = 10023;
constexpr uint32_t FC_ERR_NO_MATCH = 10024;
// A library holds FC_MAX_IMAGES images and the list FC_MAX_LIBS libraries: a further one
// is refused with this code.
constexpr uint32_t FC_ERR_FULL = 10025;
constexpr uint32_t FC_ERR_SQL_WRITE = 32626;
constexpr uint32_t FC_CURSOR_END = 466666;
constexpr uint32_t FC_CURSOR_BAD_ARG = 3;
constexpr uint32_t FC_CURSOR_FAILED = 1;
constexpr uint32_t FC_CURSOR_NO_FIELD = 200;

constexpr int FC_MAX_IMAGES = 128;
constexpr int FC_MAX_LIBS = 32;
constexpr int FC_FEATURE_LEN = 128;
constexpr int FC_SLOT_BYTES = 512;

// The default libraries, numbered in the order start-up creates them.
constexpr uint32_t FC_LIB_BLACK = 1;
constexpr uint32_t FC_LIB_WHITE = 2;
constexpr uint32_t FC_LIB_REALTIME = 3;

struct TFaceImageInfo {
    uint32_t dwImageId;  // 1-based; 0 marks a cleared entry
    uint32_t time;
    char szFeaName[260];
    char PersonName[32];
    int32_t PersonSex;  // 1 male, 2 female
    int32_t PersonAge;
    char PersonId[64];
    char PersonAddress[255];
    char PersonPhoneNum[64];
    char PersonJob[32];
    char title1[64];
    char data1[255];
    char title2[64];
    char data2[255];
    char title3[64];
    char data3[255];
    char title4[64];
    char data4[255];
};

struct TFaceImageList {
    uint32_t dwCount;
    TFaceImageInfo info[FC_MAX_IMAGES];
};

struct TFeaLibInfo {
    uint32_t dwId;
    char szFeaName[255];
    char szFeaPath[257];
    uint32_t time;
    char alias[256];
};

struct TFeaLibList {
    uint32_t dwCount;
    TFeaLibInfo info[FC_MAX_LIBS];
};

struct TFeaLibFullName {
    char szName[255];
    char szPath[255];
    char szFeaFile[255];
    char szDbFile[255];
};

struct TFaceCompareInput {
    std::string strImageFullName;
    uint32_t dwFeaLibId;
    float threshold;
};

struct TFaceCompareResult {
    float VerScore;
    uint32_t Verified;
    TFaceImageInfo info;
};

struct TFaceLibPutParam {
    char nvrAddress[64];
    char sambaPath[260];
    TFaceImageInfo info;
};

// One image's rows in a library database.
struct TFaceDbItem {
    uint32_t imageid;
    uint32_t time;
    char imagepath[260];
    char person_name[32];
    int32_t person_sex;
    int32_t person_age;
    char person_id[64];
    char person_address[255];
    char person_phone_num[64];
    char person_job[32];
    char strUserdataTitle1[255];
    char strUserdataDate1[255];
    char strUserdataTitle2[255];
    char strUserdataDate2[255];
    char strUserdataTitle3[255];
    char strUserdataDate3[255];
    char strUserdataTitle4[255];
    char strUserdataDate4[255];
};

// One row of the library list.
struct TFeaLibDbItem {
    uint32_t id;
    uint32_t time;
    char name[260];
    char path[260];
    char alias[260];
};

// Records of the algorithm library's calls: the byte positions of the library's interface,
// pointers at native width.
struct TFcAlgInfo {
    uint8_t reserved0[12];
    int32_t nWidth;
    int32_t nHeight;
    uint8_t reserved1[12];
    const uint8_t* pImageData;
    int32_t nStride;
    uint8_t reserved2[2000 - 32 - sizeof(void*) - 4];
    void* pvImageInfo;
};
static_assert(offsetof(TFcAlgInfo, nWidth) == 12 && offsetof(TFcAlgInfo, pImageData) == 32);
static_assert(offsetof(TFcAlgInfo, pvImageInfo) == 2000);

struct TFcAlgOpenParam {
    uint8_t reserved[204];
    char szModel[4][200];  // the three detector stages, then the feature network
};
static_assert(offsetof(TFcAlgOpenParam, szModel) == 204 && sizeof(TFcAlgOpenParam) == 1004);

struct TFcDetectRoi {
    int32_t left, top, width, height;
};

// Detection output: the face count, then the library's face list.
struct TFcDetectOutput {
    int32_t FaceCount;
    uint8_t faces[4200];
};
static_assert(sizeof(TFcDetectOutput) == 4204);

struct TFcExtractOutput {
    float* CurFea;
};

struct TFcCompareInput {
    float threshold;
    const float* FeaLib;
    const float* CurFea;
    int32_t FeaNum;
};

struct TFcCompareOutput {
    float similarity;
    int32_t Verified;
    int32_t imageIndex;
};
static_assert(sizeof(TFcCompareOutput) == 12);
