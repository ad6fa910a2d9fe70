// The entry points of the face algorithm library, bound by name at start-up, and the one
// algorithm instance every detection, extraction and comparison goes through.
#pragma once

#include "client/intelligent/facecmp/facecmp_types.h"

using PFN_FcInit = int (*)(void);
using PFN_FcOpen = int (*)(void**, int, const TFcAlgOpenParam*);
using PFN_FcClose = int (*)(void*, int);
using PFN_FcProcess = int (*)(void*, int, const TFcAlgInfo*, TFcAlgInfo*);
using PFN_FcVersion = int (*)(int, char*);

struct TFaceAlgEntries {
    PFN_FcInit Init = nullptr;
    PFN_FcInit Release = nullptr;
    PFN_FcOpen Open = nullptr;
    PFN_FcProcess Detection = nullptr;
    PFN_FcProcess FeaExtract = nullptr;
    PFN_FcProcess FeaCompare = nullptr;
    PFN_FcClose Close = nullptr;
    PFN_FcVersion Version = nullptr;
};

constexpr int FC_ALG_TYPE = 0;

// The bound entry points while the instance is open, else null.
const TFaceAlgEntries* FaceAlgReady();
void* FaceAlgHandle();
