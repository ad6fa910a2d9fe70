// Face feature extraction (alignment on five landmarks, the feature network, unit-length
// normalisation) and comparison of a probe feature with a stored feature set.
#pragma once

#include "facematch/convnet.h"
#include "facematch/dense_matrix.h"
#include "facematch/face_alg.h"

namespace facematch {

constexpr int kCropRows = 112, kCropCols = 96;
constexpr int kResidualLayers = 70;

// Least-squares similarity u = a*x - b*y + tx, v = b*x + a*y + ty onto the crop template.
struct SimilarityTransform {
    double a, b, tx, ty;
};
SimilarityTransform face_similarity_transform(const float lx[5], const float ly[5]);

// The aligned 112 x 96 float crop of a face in an 8-bit three-channel image.
MatrixPtr face_align_crop(const TDenseMatrix* image, const float lx[5], const float ly[5]);

// Standardises an image (zero mean, unit deviation) and reverses the channel order.
MatrixPtr face_prewhiten(const TDenseMatrix* image);

// Whether a feature network can be run: kind 5 networks are wired by the residual table,
// which has entries for 70 layers.
bool face_feature_net_usable(const TConvNet* net);

// Runs the feature network on its input; null when a layer cannot be run.
MatrixPtr face_feature_forward(TConvNet* net, const TDenseMatrix* input);

// Computes the unit-length feature of the face with the given landmarks. False when the
// network cannot produce `len` values.
bool face_feature_extract(TConvNet* net, const TDenseMatrix* image, const TFaceBox& face, float* feature, int len);

void face_feature_compare(const TFeaCompareInput& in, int len, TFeaCompareOutput* out);

}  // namespace facematch
