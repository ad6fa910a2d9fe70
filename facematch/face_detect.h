// The three-stage face detection cascade: an image pyramid scanned by the proposal
// network, refinement of 24 x 24 crops, output stage on 48 x 48 crops with landmarks, and
// the box operations between the stages.
#pragma once

#include <memory>
#include <vector>

#include "facematch/convnet.h"
#include "facematch/dense_matrix.h"
#include "facematch/face_alg.h"
#include "facematch/record_array.h"

namespace facematch {

struct TFaceCandidate {
    float x1, y1, x2, y2;
    float score;
    float dx1, dy1, dx2, dy2;
    float landmarkX[5];
    float landmarkY[5];
    float spare;
};
static_assert(sizeof(TFaceCandidate) == 80);

struct ArrayDeleter {
    void operator()(TRecordArray* a) const { record_array_free(a); }
};
using CandidateList = std::unique_ptr<TRecordArray, ArrayDeleter>;
CandidateList candidate_list_new(int capacity = 3);

enum class NmsMode { Union, Minimum };

// Scales of the pyramid levels for a region of rows x cols pixels.
std::vector<float> face_pyramid_scales(int rows, int cols);

// Sorts the list by score (highest first, stable) and keeps boxes not overlapping a kept one
// by more than t.
CandidateList face_nms(TRecordArray* list, float t, NmsMode mode);
CandidateList face_box_calibrate(const TRecordArray* list, int mode);
CandidateList face_box_square(const TRecordArray* list);
CandidateList face_box_clip(const TRecordArray* list, int rows, int cols);
float face_quality_score(const TFaceCandidate& c);

// Stage a detector network plays; each needs a fixed number of layers.
enum class DetectorStage { Proposal, Refinement, Output };
bool face_detector_net_usable(const TConvNet* net, DetectorStage stage);

// Runs the cascade on a region (8-bit, 3 channels) and fills `out`; (x, y) is the region's
// position in the picture.
void face_detect(TConvNet* pnet, TConvNet* rnet, TConvNet* onet, const TDenseMatrix* region, int x, int y,
                 TFaceDetectOutput* out);

// Writes the final candidates (highest score first) into the detection output: at most 50
// faces, boxes limited to the region and moved by (x, y), the largest face first.
void face_fill_output(const TRecordArray* final, int rows, int cols, int x, int y, TFaceDetectOutput* out);

// Saturating conversion of a float to int (truncation toward zero; NaN gives 0).
int float_to_int(double v);

}  // namespace facematch
