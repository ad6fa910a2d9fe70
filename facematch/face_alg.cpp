// The exported functions of the face algorithm library.
#include "facematch/face_alg.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "facematch/convnet.h"
#include "facematch/dense_matrix.h"
#include "facematch/face_detect.h"
#include "facematch/face_feature.h"

using namespace facematch;

namespace {

constexpr char kVersion[] = "CPU_VAZIZADARUREZ version 1.0 2017-02-14";

// Owns the four networks behind the opaque handle. The destructor hands all four pointers to
// convnet_free, including those still null when opening stopped partway. Copying the struct would
// release the same networks twice, so it is passed around by pointer.
struct TFaceAlgHandle {
    TConvNet* pNet1 = nullptr;
    TConvNet* pNet2 = nullptr;
    TConvNet* pNet3 = nullptr;
    TConvNet* pFeaNet = nullptr;
    int nFeaLen = FACE_FEATURE_LEN;

    ~TFaceAlgHandle() {
        convnet_free(pNet1);
        convnet_free(pNet2);
        convnet_free(pNet3);
        convnet_free(pFeaNet);
    }
};

// A flag and not a counter: repeated IMGVideoAlgInit calls are undone by one IMGVideoAlgRelease.
int g_initialised = 0;

// A path field of the open parameters, cut at its 200 bytes when it has no terminator.
std::string PathField(const char (&field)[200]) { return std::string(field, strnlen(field, sizeof field)); }

// Loads one detector network and sets its kind, which the stages later pass to
// convnet_layer_forward. A network whose layers do not suit its stage is freed here, so the caller
// sees null for both kinds of failure and has nothing to release.
TConvNet* LoadDetector(const char (&field)[200], DetectorStage stage) {
    TConvNet* net = convnet_load(PathField(field).c_str(), ModelRules::Detector);
    if (!net) return nullptr;
    net->kind = kKindDetector;
    if (!face_detector_net_usable(net, stage)) {
        convnet_free(net);
        return nullptr;
    }
    return net;
}

// An 8-bit three-channel copy of rows x cols pixels starting at (x, y).
MatrixPtr CopyImage(const TFaceAlgInfo* in, int x, int y, int cols, int rows) {
    // Rows are copied one at a time because the two strides differ: the caller's is nStride, the
    // matrix's is 3 * cols rounded up to 4. The pixel range must have been checked by the caller.
    MatrixPtr m(matrix_new(rows, cols, kMatU8 | 3));
    if (!m) return nullptr;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* src = in->pImageData + static_cast<int64_t>(y + r) * in->nStride + static_cast<int64_t>(x) * 3;
        std::memcpy(m->data + static_cast<int64_t>(r) * m->step, src, static_cast<size_t>(cols) * 3);
    }
    return m;
}

// The picture's rows are at least 3 * (x + width) bytes long and, where the caller gave the
// picture's size, the region lies inside it.
bool RegionInside(const TFaceAlgInfo* in, const TFaceDetectRoi& roi) {
    if (!in->pImageData || roi.x < 0 || roi.y < 0) return false;
    // The sums and the factor 3 are 64-bit so that large coordinates cannot wrap and pass. With a
    // stride of 1920, x = 600 and width = 40 just fit, since 3 * 640 = 1920. A picture width or
    // height of 0 or less counts as not given.
    const int64_t right = int64_t(roi.x) + roi.width, bottom = int64_t(roi.y) + roi.height;
    if (3 * right > in->nStride) return false;
    if (in->nWidth > 0 && right > in->nWidth) return false;
    if (in->nHeight > 0 && bottom > in->nHeight) return false;
    return true;
}

// The checks every processing call makes first: a handle, then the algorithm type.
int CheckCall(const void* handle, int algType) {
    if (!handle) return FACE_ERR_NULL_HANDLE;
    if (algType != 0) {
        std::printf("ERR_ALGORITHM_TYPE!\n");
        return FACE_ERR_ALGORITHM_TYPE;
    }
    return FACE_OK;
}

}  // namespace

FACEMATCH_API int IMGVideoAlgInit(void) {
    if (g_initialised == 0) g_initialised = 1;
    return FACE_OK;
}

FACEMATCH_API int IMGVideoAlgRelease(void) {
    if (g_initialised == 1) g_initialised = 0;
    return FACE_OK;
}

// Loads the three detector networks and the feature network in turn and stops at the first
// failure. The output pointer is cleared up front, so after any later error the caller holds null
// and not a stale handle.
FACEMATCH_API int IMGVideoAlgOpen(void** handle, int algType, const TFaceAlgOpenParam* param) {
    if (!handle) return FACE_ERR_BAD_INPUT;
    *handle = nullptr;
    if (algType != 0) {
        std::printf("ERR_ALGORITHM_TYPE!\n");
        return FACE_ERR_ALGORITHM_TYPE;
    }
    if (!param) return FACE_ERR_BAD_INPUT;
    // Until release() at the end, the unique_ptr owns the handle, so an early return also frees
    // the networks loaded so far.
    auto h = std::make_unique<TFaceAlgHandle>();
    h->pNet1 = LoadDetector(param->szDetModel1, DetectorStage::Proposal);
    if (!h->pNet1) return FACE_ERR_MODEL;
    h->pNet2 = LoadDetector(param->szDetModel2, DetectorStage::Refinement);
    if (!h->pNet2) return FACE_ERR_MODEL;
    h->pNet3 = LoadDetector(param->szDetModel3, DetectorStage::Output);
    if (!h->pNet3) return FACE_ERR_MODEL;
    h->pFeaNet = convnet_load(PathField(param->szFeaModel).c_str(), ModelRules::Feature);
    if (!face_feature_net_usable(h->pFeaNet)) return FACE_ERR_MODEL;
    h->nFeaLen = FACE_FEATURE_LEN;
    *handle = h.release();
    return FACE_OK;
}

FACEMATCH_API int IMGVideoAlgClose(void* handle, int algType) {
    // A null handle is accepted before the type is looked at, so closing after a failed open
    // succeeds. With a wrong type the handle is not deleted and stays open.
    if (!handle) return FACE_OK;
    if (algType != 0) {
        std::printf("111ERR_ALGORITHM_TYPE!\n");
        return FACE_ERR_ALGORITHM_TYPE;
    }
    delete static_cast<TFaceAlgHandle*>(handle);
    return FACE_OK;
}

FACEMATCH_API int GetVersionInfo(int algType, char* buffer) {
    if (algType != 0) {
        std::printf("444ERR_ALGORITHM_TYPE!\n");
        return FACE_ERR_ALGORITHM_TYPE;
    }
    if (!buffer) return FACE_ERR_BAD_INPUT;
    // The whole 200-byte field is cleared first, and this also supplies the terminator, which the
    // copy below leaves out. The buffer must therefore have room for FACE_VERSION_BYTES, not just
    // for the text.
    std::memset(buffer, 0, FACE_VERSION_BYTES);
    std::memcpy(buffer, kVersion, sizeof kVersion - 1);
    return FACE_OK;
}

FACEMATCH_API int IMGVideoAlgDetection(void* handle, int algType, const TFaceAlgInfo* in, TFaceAlgInfo* out) {
    if (const int rc = CheckCall(handle, algType); rc != FACE_OK) return rc;
    if (!in || !out || !in->pvImageInfo || !out->pvImageInfo) return FACE_ERR_BAD_INPUT;
    // The region is copied by value before the result is written, so it survives even if both
    // records share memory.
    const TFaceDetectRoi roi = *static_cast<const TFaceDetectRoi*>(in->pvImageInfo);
    auto* result = static_cast<TFaceDetectOutput*>(out->pvImageInfo);
    // Cleared before the remaining checks, so a rejected region also leaves a count of 0.
    result->FaceCount = 0;
    if (roi.width <= 0 || roi.height <= 0) return FACE_OK;  // an empty region holds no face
    if (!RegionInside(in, roi)) return FACE_ERR_BAD_INPUT;
    MatrixPtr region = CopyImage(in, roi.x, roi.y, roi.width, roi.height);
    if (!region) return FACE_ERR_BAD_INPUT;
    auto* h = static_cast<TFaceAlgHandle*>(handle);
    // The region's origin goes along so that the boxes come back in picture coordinates. The call
    // returns nothing, so a layer that could not be run is seen by the caller as fewer or no
    // faces, still with FACE_OK.
    face_detect(h->pNet1, h->pNet2, h->pNet3, region.get(), roi.x, roi.y, result);
    return FACE_OK;
}

FACEMATCH_API int IMGVideoAlgFeaExtract(void* handle, int algType, const TFaceAlgInfo* in, TFaceAlgInfo* out) {
    if (const int rc = CheckCall(handle, algType); rc != FACE_OK) return rc;
    if (!in || !out || !in->pvImageInfo || !out->pvImageInfo || !in->pImageData) return FACE_ERR_BAD_INPUT;
    auto* dest = static_cast<TFeaExtractOutput*>(out->pvImageInfo);
    // Unlike detection, extraction copies the whole picture and so needs its width and height.
    if (!dest->CurFea || in->nWidth <= 0 || in->nHeight <= 0 || int64_t(in->nWidth) * 3 > in->nStride)
        return FACE_ERR_BAD_INPUT;
    MatrixPtr image = CopyImage(in, 0, 0, in->nWidth, in->nHeight);
    if (!image) return FACE_ERR_BAD_INPUT;
    auto* h = static_cast<TFaceAlgHandle*>(handle);
    // The input record is a detection result, and its first face is used, which face_fill_output
    // makes the one with the largest area. FaceCount is not consulted, so the caller must have a
    // face in Faces[0].
    const auto* detection = static_cast<const TFaceDetectOutput*>(in->pvImageInfo);
    if (!face_feature_extract(h->pFeaNet, image.get(), detection->Faces[0], dest->CurFea, h->nFeaLen))
        return FACE_ERR_NETWORK;
    return FACE_OK;
}

FACEMATCH_API int IMGVideoAlgFeaCompare(void* handle, int algType, const TFaceAlgInfo* in, TFaceAlgInfo* out) {
    if (const int rc = CheckCall(handle, algType); rc != FACE_OK) return rc;
    if (!in || !out || !in->pvImageInfo || !out->pvImageInfo) return FACE_ERR_BAD_INPUT;
    const auto& request = *static_cast<const TFeaCompareInput*>(in->pvImageInfo);
    // Null feature pointers are accepted when FeaNum is 0 or less, because there is nothing to
    // compare.
    if (request.FeaNum > 0 && (!request.FeaLib || !request.CurFea)) return FACE_ERR_BAD_INPUT;
    face_feature_compare(request, static_cast<TFaceAlgHandle*>(handle)->nFeaLen,
                         static_cast<TFeaCompareOutput*>(out->pvImageInfo));
    return FACE_OK;
}
