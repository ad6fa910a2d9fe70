// The records the client hands to the algorithm library, against the library's own header.
#include <gtest/gtest.h>

#include <cstddef>

#include "client/intelligent/facecmp/facecmp_types.h"
#include "facematch/face_alg.h"

namespace {

TEST(FaceClientLayout, RecordsMatchTheAlgorithmLibraryFieldByField) {
    struct Row {
        const char* field;
        size_t ours, theirs;
    };
    const Row rows[] = {
        {"envelope size", sizeof(TFcAlgInfo), sizeof(TFaceAlgInfo)},
        {"envelope width", offsetof(TFcAlgInfo, nWidth), offsetof(TFaceAlgInfo, nWidth)},
        {"envelope height", offsetof(TFcAlgInfo, nHeight), offsetof(TFaceAlgInfo, nHeight)},
        {"envelope pixels", offsetof(TFcAlgInfo, pImageData), offsetof(TFaceAlgInfo, pImageData)},
        {"envelope stride", offsetof(TFcAlgInfo, nStride), offsetof(TFaceAlgInfo, nStride)},
        {"envelope record", offsetof(TFcAlgInfo, pvImageInfo), offsetof(TFaceAlgInfo, pvImageInfo)},
        {"open size", sizeof(TFcAlgOpenParam), sizeof(TFaceAlgOpenParam)},
        {"open model 1", offsetof(TFcAlgOpenParam, szModel[0]), offsetof(TFaceAlgOpenParam, szDetModel1)},
        {"open model 2", offsetof(TFcAlgOpenParam, szModel[1]), offsetof(TFaceAlgOpenParam, szDetModel2)},
        {"open model 3", offsetof(TFcAlgOpenParam, szModel[2]), offsetof(TFaceAlgOpenParam, szDetModel3)},
        {"open feature model", offsetof(TFcAlgOpenParam, szModel[3]), offsetof(TFaceAlgOpenParam, szFeaModel)},
        {"region size", sizeof(TFcDetectRoi), sizeof(TFaceDetectRoi)},
        {"detection size", sizeof(TFcDetectOutput), sizeof(TFaceDetectOutput)},
        {"detection faces", offsetof(TFcDetectOutput, faces), offsetof(TFaceDetectOutput, Faces)},
        {"extraction size", sizeof(TFcExtractOutput), sizeof(TFeaExtractOutput)},
        {"compare input size", sizeof(TFcCompareInput), sizeof(TFeaCompareInput)},
        {"compare library", offsetof(TFcCompareInput, FeaLib), offsetof(TFeaCompareInput, FeaLib)},
        {"compare probe", offsetof(TFcCompareInput, CurFea), offsetof(TFeaCompareInput, CurFea)},
        {"compare count", offsetof(TFcCompareInput, FeaNum), offsetof(TFeaCompareInput, FeaNum)},
        {"compare output size", sizeof(TFcCompareOutput), sizeof(TFeaCompareOutput)},
        {"compare verified", offsetof(TFcCompareOutput, Verified), offsetof(TFeaCompareOutput, Verified)},
        {"compare index", offsetof(TFcCompareOutput, imageIndex), offsetof(TFeaCompareOutput, imageIndex)},
        {"feature bytes", size_t(FC_SLOT_BYTES), FACE_FEATURE_LEN * sizeof(float)},
    };
    for (const Row& r : rows) EXPECT_EQ(r.ours, r.theirs) << r.field;
}

}  // namespace
