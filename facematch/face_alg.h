// Interface of the face algorithm library: the records that cross between the library and
// its caller, the result codes and the exported functions. The caller loads the library by
// name and binds the exports with dlsym; the pointer types below are for that binding.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(FACEMATCH_BUILDING)
#define FACEMATCH_API extern "C" __attribute__((visibility("default")))
#else
#define FACEMATCH_API extern "C"
#endif

// Result codes of the exports.
constexpr int FACE_OK = 0;
constexpr int FACE_ERR_ALGORITHM_TYPE = 1;
// Input the library cannot use: a region outside the picture, a missing record or buffer,
// a stride shorter than a row.
constexpr int FACE_ERR_BAD_INPUT = 2;
// A model file is missing, truncated or inconsistent (returned by IMGVideoAlgOpen).
constexpr int FACE_ERR_MODEL = 3;
// The feature network could not be run on the face (its layers do not fit together).
constexpr int FACE_ERR_NETWORK = 4;
constexpr int FACE_ERR_NULL_HANDLE = 11;

constexpr int FACE_MAX_FACES = 50;
constexpr int FACE_FEATURE_LEN = 128;
constexpr int FACE_VERSION_BYTES = 200;

// Envelope of every input and output of detection, extraction and comparison. Pointers
// are native width; the other members keep their byte positions.
struct TFaceAlgInfo {
    uint8_t reserved0[12];
    int32_t nWidth;
    int32_t nHeight;
    uint8_t reserved1[12];
    const uint8_t* pImageData;  // 3 bytes a pixel, rows top to bottom
    int32_t nStride;
    uint8_t reserved2[2000 - 32 - sizeof(void*) - 4];
    void* pvImageInfo;  // the call's own record
};
static_assert(offsetof(TFaceAlgInfo, nWidth) == 12 && offsetof(TFaceAlgInfo, pImageData) == 32);
static_assert(offsetof(TFaceAlgInfo, pvImageInfo) == 2000);

// Open parameters: four model paths after 204 bytes the library does not read.
struct TFaceAlgOpenParam {
    uint8_t reserved[204];
    char szDetModel1[200];
    char szDetModel2[200];
    char szDetModel3[200];
    char szFeaModel[200];
};
static_assert(offsetof(TFaceAlgOpenParam, szDetModel1) == 204 && offsetof(TFaceAlgOpenParam, szFeaModel) == 804);

struct TFaceDetectRoi {
    int32_t x, y, width, height;
};

struct TFaceBox {
    int32_t up, down, left, right;
    float landmarkX[5];  // left eye, right eye, nose, left mouth corner, right mouth corner
    float landmarkY[5];
    int32_t reserved;
};
static_assert(sizeof(TFaceBox) == 60);

struct TFaceQuality {
    float quality;
    int32_t reserved[5];
};
static_assert(sizeof(TFaceQuality) == 24);

struct TFaceDetectOutput {
    int32_t FaceCount;
    TFaceBox Faces[FACE_MAX_FACES];
    TFaceQuality Quality[FACE_MAX_FACES];
};
static_assert(sizeof(TFaceDetectOutput) == 4204);

struct TFeaExtractOutput {
    float* CurFea;  // room for FACE_FEATURE_LEN floats
};

struct TFeaCompareInput {
    float threshold;
    const float* FeaLib;  // FeaNum features of FACE_FEATURE_LEN floats, one after another
    const float* CurFea;
    int32_t FeaNum;
};

struct TFeaCompareOutput {
    float similarity;
    int32_t Verified;
    int32_t imageIndex;
};
static_assert(sizeof(TFeaCompareOutput) == 12);

FACEMATCH_API int IMGVideoAlgInit(void);
FACEMATCH_API int IMGVideoAlgRelease(void);
FACEMATCH_API int IMGVideoAlgOpen(void** handle, int algType, const TFaceAlgOpenParam* param);
FACEMATCH_API int IMGVideoAlgClose(void* handle, int algType);
FACEMATCH_API int IMGVideoAlgDetection(void* handle, int algType, const TFaceAlgInfo* in, TFaceAlgInfo* out);
FACEMATCH_API int IMGVideoAlgFeaExtract(void* handle, int algType, const TFaceAlgInfo* in, TFaceAlgInfo* out);
FACEMATCH_API int IMGVideoAlgFeaCompare(void* handle, int algType, const TFaceAlgInfo* in, TFaceAlgInfo* out);
FACEMATCH_API int GetVersionInfo(int algType, char* buffer);
FACEMATCH_API void SaveDIB2Bmp(const char* path, int width, int height, const unsigned char* pixels);

using PFN_IMGVideoAlgInit = int (*)(void);
using PFN_IMGVideoAlgRelease = int (*)(void);
using PFN_IMGVideoAlgOpen = int (*)(void**, int, const TFaceAlgOpenParam*);
using PFN_IMGVideoAlgClose = int (*)(void*, int);
using PFN_IMGVideoAlgProcess = int (*)(void*, int, const TFaceAlgInfo*, TFaceAlgInfo*);
using PFN_GetVersionInfo = int (*)(int, char*);
using PFN_SaveDIB2Bmp = void (*)(const char*, int, int, const unsigned char*);
