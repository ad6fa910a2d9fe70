/*
 * Finds faces in a picture region with a cascade of three networks. The first scans a pyramid of
 * shrunken copies and proposes boxes; the second and third look at a crop of each surviving box,
 * score it again and refine it, and the third adds landmarks. Between the stages, Prepare thins
 * out overlapping boxes, applies the predicted corrections and makes the boxes square. Candidates
 * travel in record lists, and their coordinates are relative to the region until face_fill_output
 * adds its origin. Images are transposed before they enter a network, so map rows run along x.
 */
#include "facematch/face_detect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "facematch/convnet_layer.h"

namespace facematch {

namespace {

// The first pyramid level is 0.15 of the region's size and later ones shrink by 0.7, until the
// shorter side is no longer above 12 pixels.
constexpr float kFirstScale = 0.15f;
constexpr double kPyramidStep = 0.7;
constexpr float kPyramidStop = 12.0f;
constexpr float kProposalThreshold = 0.8f;
constexpr float kStageThreshold = 0.9f;
constexpr float kNormMean[3] = {127.5f, 127.5f, 127.5f};
// The factor is 1/128, so pixels 0..255 become about -0.996..0.996.
constexpr float kNormScale = 0.0078125f;
// The least number of layers a network needs for the fixed layer indices used in its stage.
constexpr int kProposalLayers = 10, kRefineLayers = 14, kOutputLayers = 17;

TFaceCandidate& At(TRecordArray* a, int i) { return *record_at<TFaceCandidate>(a, i); }
const TFaceCandidate& At(const TRecordArray* a, int i) { return *record_at<TFaceCandidate>(a, i); }

void Append(TRecordArray* a, const TFaceCandidate& c) { record_array_append(a, &c); }

// Null input gives null output, so a chain of layers can run without a check after each step and a
// failure reaches the end. The index is not checked here; face_detector_net_usable has vouched for
// the fixed ones at load time.
MatrixPtr Run(TConvNet* net, int index, const TDenseMatrix* x) {
    if (!x) return nullptr;
    return MatrixPtr(convnet_layer_forward(net->kind, net->layers[index], x));
}

// Normalised, transposed network input from a float or 8-bit crop resized to size x size.
MatrixPtr NetInput(const TDenseMatrix* src, int rows, int cols, int method) {
    MatrixPtr resized(matrix_resample(src, rows, cols, method));
    if (!resized) return nullptr;
    // matrix_resample returns floats and matrix_normalize keeps that depth, which matrix_transpose
    // demands.
    MatrixPtr norm(matrix_normalize(resized.get(), kNormMean, kNormScale));
    if (!norm || !matrix_transpose(norm.get())) return nullptr;
    return norm;
}

// Walks through the bits of e: for 5 (binary 101) it multiplies in base and base^4. An exponent of
// 0 gives 1.
double PowBySquaring(double base, int e) {
    double r = 1.0;
    while (e > 0) {
        if (e & 1) r *= base;
        base *= base;
        e >>= 1;
    }
    return r;
}

// The proposal network on one pyramid level: the probability map and the regression map.
void RunProposal(TConvNet* net, MatrixPtr input, MatrixPtr* prob, MatrixPtr* reg) {
    // The network forks at its first split convolution. That layer and the next one both read the
    // same input: the first result continues down the chain to become the probabilities, the
    // second is kept as the regression map. *reg must be null on entry, because it also marks that
    // the fork has been passed.
    MatrixPtr cur = std::move(input);
    for (int i = 0; i < net->layerCount && cur; ++i) {
        TConvNetLayer& layer = net->layers[i];
        if (i == kProposalLayers - 1) layer.inChannels = 2;
        if (!*reg && layer.type == kLayerConv && layer.block[kConvSplit] != 0 && i + 1 < net->layerCount) {
            MatrixPtr cls = Run(net, i, cur.get());
            net->layers[i + 1].inChannels = 32;
            *reg = Run(net, i + 1, cur.get());
            cur = std::move(cls);
            // Together with the loop's own increment this skips both branch layers.
            ++i;
            continue;
        }
        cur = Run(net, i, cur.get());
    }
    *prob = std::move(cur);
}

void ProposalStage(TConvNet* net, const TDenseMatrix* region, float s, TRecordArray* total) {
    const int rows = static_cast<int>(std::ceil(static_cast<double>(static_cast<float>(region->rows) * s)));
    const int cols = static_cast<int>(std::ceil(static_cast<double>(static_cast<float>(region->cols) * s)));
    MatrixPtr prob, reg;
    RunProposal(net, NetInput(region, rows, cols, kResampleBilinearU8), &prob, &reg);
    // The two maps are read cell by cell in step, so they must agree in size and have enough
    // channels; otherwise this level adds no candidates.
    if (!prob || !reg || matrix_channels(prob.get()) < 2 || matrix_channels(reg.get()) < 4 || prob->rows != reg->rows ||
        prob->cols != reg->cols) {
        return;
    }
    CandidateList level = candidate_list_new();
    for (int r = 0; r < prob->rows; ++r) {
        const float* p = matrix_row_f32(prob.get(), r);
        const float* g = matrix_row_f32(reg.get(), r);
        const int pc = matrix_channels(prob.get()), gc = matrix_channels(reg.get());
        for (int c = 0; c < prob->cols; ++c) {
            const float score = p[c * pc + 1];
            // Written as a negation so that a NaN score is dropped too.
            if (!(score >= kProposalThreshold)) continue;
            TFaceCandidate cand{};
            // A map cell stands for a 12-pixel window, moved 2 pixels per cell and scaled back to
            // the region, with coordinates counted from 1. At s = 0.15, r = 11 gives x1 = trunc(23
            // / 0.15) = 153 and x2 = trunc(34 / 0.15) = 226.
            cand.x1 = std::trunc(static_cast<float>(2 * r + 1) / s);
            cand.y1 = std::trunc(static_cast<float>(2 * c + 1) / s);
            cand.x2 = std::trunc(static_cast<float>(2 * r + 12) / s);
            cand.y2 = std::trunc(static_cast<float>(2 * c + 12) / s);
            cand.score = score;
            cand.dx1 = g[c * gc + 0];
            cand.dy1 = g[c * gc + 1];
            cand.dx2 = g[c * gc + 2];
            cand.dy2 = g[c * gc + 3];
            Append(level.get(), cand);
        }
    }
    // Thinning out within the level first keeps the combined list short; overlaps between levels
    // are left to Prepare.
    CandidateList kept = face_nms(level.get(), 0.5f, NmsMode::Union);
    for (int i = 0; i < kept->count; ++i) Append(total, At(kept.get(), i));
}

// Crop of the region named by a clipped (1-based) box, as a normalised, transposed input.
MatrixPtr CropInput(const TDenseMatrix* region, const TFaceCandidate& k, int size) {
    // Box coordinates count from 1 and include both ends: y1 = 1 and y2 = 10 give row 0 and 10
    // rows. fabs keeps the size positive when clipping has left a box with its ends reversed.
    const int row0 = float_to_int(k.y1 - 1.0f), col0 = float_to_int(k.x1 - 1.0f);
    const int rows = float_to_int(std::fabs(k.y1 - k.y2) + 1.0f), cols = float_to_int(std::fabs(k.x1 - k.x2) + 1.0f);
    MatrixPtr crop(matrix_slice(region, row0, col0, rows, cols));
    if (!crop) return nullptr;
    return NetInput(crop.get(), size, size, kResampleBilinearF32);
}

// Runs a fully connected head with its output count forced to n.
MatrixPtr Head(TConvNet* net, int index, int n, const TDenseMatrix* x) {
    // The count is written into the layer itself and stays there after the call.
    net->layers[index].block[1] = n;
    return Run(net, index, x);
}

MatrixPtr SoftmaxOf(TConvNet* net, int index, const TDenseMatrix* x) {
    net->layers[index].inChannels = 2;
    return Run(net, index, x);
}

// Makes it valid to read the first n values of row 0, which is how the stages fetch their scores
// and outputs.
bool HasValues(const MatrixPtr& m, int n) { return m && m->rows >= 1 && m->cols >= 1 && matrix_channels(m.get()) >= n; }

// Runs layers first..last in order on x.
MatrixPtr Trunk(TConvNet* net, int last, MatrixPtr x) {
    for (int i = 0; i <= last && x; ++i) x = Run(net, i, x.get());
    return x;
}

// A candidate of a later stage: the squared box of the previous stage, the new score and
// the stage's regression outputs.
TFaceCandidate StageCandidate(const TFaceCandidate& s, float score, const float* g) {
    TFaceCandidate c{};
    c.x1 = s.x1;
    c.y1 = s.y1;
    c.x2 = s.x2;
    c.y2 = s.y2;
    c.score = score;
    c.dx1 = g[0];
    c.dy1 = g[1];
    c.dx2 = g[2];
    c.dy2 = g[3];
    return c;
}

// S and K are parallel lists: entry i is the same box before and after clipping. The crop is cut
// from the clipped box, but the candidate keeps the unclipped square. Layers 0 to 9 are shared; 10
// with softmax 13 gives the score and 11 the corrections.
CandidateList RefineStage(TConvNet* net, const TDenseMatrix* region, const TRecordArray* S, const TRecordArray* K) {
    CandidateList out = candidate_list_new();
    for (int i = 0; i < S->count; ++i) {
        MatrixPtr trunk = Trunk(net, 9, CropInput(region, At(K, i), 24));
        MatrixPtr cls = Head(net, 10, 2, trunk.get());
        MatrixPtr prob = SoftmaxOf(net, 13, cls.get());
        MatrixPtr reg = Head(net, 11, 4, trunk.get());
        // A crop or layer that failed costs just this candidate; the rest of the list is still
        // processed.
        if (!HasValues(prob, 2) || !HasValues(reg, 4)) continue;
        const float score = matrix_row_f32(prob.get(), 0)[1];
        if (!(score > kStageThreshold)) continue;
        Append(out.get(), StageCandidate(At(S, i), score, matrix_row_f32(reg.get(), 0)));
    }
    return out;
}

// Works like RefineStage on 48-pixel crops, with layers 0 to 12 shared and a third head, layer 15,
// for the landmarks.
CandidateList OutputStage(TConvNet* net, const TDenseMatrix* region, const TRecordArray* S, const TRecordArray* K) {
    CandidateList out = candidate_list_new();
    for (int i = 0; i < S->count; ++i) {
        std::printf("======>num %d\n", out->count);
        MatrixPtr trunk = Trunk(net, 12, CropInput(region, At(K, i), 48));
        MatrixPtr cls = Head(net, 13, 2, trunk.get());
        MatrixPtr prob = SoftmaxOf(net, 16, cls.get());
        MatrixPtr reg = Head(net, 14, 4, trunk.get());
        MatrixPtr marks = Head(net, 15, 10, trunk.get());
        if (!HasValues(prob, 2) || !HasValues(reg, 4) || !HasValues(marks, 10)) continue;
        const float score = matrix_row_f32(prob.get(), 0)[1];
        if (!(score > kStageThreshold)) continue;
        const float* q = matrix_row_f32(marks.get(), 0);
        TFaceCandidate c = StageCandidate(At(S, i), score, matrix_row_f32(reg.get(), 0));
        const float w = c.x2 - c.x1 + 1.0f, h = c.y2 - c.y1 + 1.0f;
        for (int k = 0; k < 5; ++k) {
            // Landmarks are fractions of the square box, five x values followed by five y values;
            // subtracting 1 turns the 1-based position into a 0-based one. With x1 = 101 and x2 =
            // 148 the width is 48, and q = 0.5 gives 124.
            c.landmarkX[k] = q[k] * w + c.x1 - 1.0f;
            c.landmarkY[k] = q[5 + k] * h + c.y1 - 1.0f;
        }
        Append(out.get(), c);
    }
    return out;
}

// Suppression, calibration, squaring and clipping between two stages: S and K.
void Prepare(TRecordArray* list, int rows, int cols, CandidateList* S, CandidateList* K) {
    // The order matters. Suppression needs the boxes as they were scored, the corrections are
    // relative to those same boxes, and clipping comes last because it may spoil the square. K is
    // built from S, one entry for one, so their indices match. The input list is left sorted by
    // score.
    CandidateList kept = face_nms(list, 0.7f, NmsMode::Union);
    CandidateList calibrated = face_box_calibrate(kept.get(), 1);
    *S = face_box_square(calibrated.get());
    *K = face_box_clip(S->get(), rows, cols);
}

int64_t Area(const TFaceBox& b) {
    // 64-bit, since the product of two box sides can exceed an int.
    return (static_cast<int64_t>(b.down) - b.up) * (static_cast<int64_t>(b.right) - b.left);
}

}  // namespace

// Saturates and maps NaN to 0, because a plain cast of such values is undefined. Otherwise it
// truncates towards zero.
int float_to_int(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(v);
}

CandidateList candidate_list_new(int capacity) {
    return CandidateList(record_array_new(sizeof(TFaceCandidate), capacity));
}

std::vector<float> face_pyramid_scales(int rows, int cols) {
    // For a 480 x 640 region m starts at 72 and falls through 50.4, 35.3, 24.7, 17.3 and 12.1 to
    // 8.5, so n is 6.
    float m = static_cast<float>(std::min(rows, cols)) * kFirstScale;
    int n = 0;
    while (m > kPyramidStop) {
        ++n;
        m = static_cast<float>(m * kPyramidStep);
    }
    std::vector<float> scales;
    // The loop includes n, so that region gets seven scales, and one too small to enter the loop
    // above still gets the single scale 0.15.
    for (int j = 0; j <= n; ++j) scales.push_back(static_cast<float>(kFirstScale * PowBySquaring(kPyramidStep, j)));
    return scales;
}

// Takes the best remaining box, keeps it and discards later ones that overlap it by more than t.
// The caller's list is sorted in place; the result is a new list in descending score order, which
// face_fill_output relies on when it cuts the list off.
CandidateList face_nms(TRecordArray* list, float t, NmsMode mode) {
    CandidateList out = candidate_list_new();
    const int n = list->count;
    TFaceCandidate* c = record_at<TFaceCandidate>(list, 0);
    // NaN compares false with everything, which would break the ordering std::stable_sort
    // requires, so such scores sort last. Equal scores keep their order.
    auto key = [](const TFaceCandidate& a) { return std::isnan(a.score) ? -INFINITY : a.score; };
    std::stable_sort(c, c + n, [&](const TFaceCandidate& a, const TFaceCandidate& b) { return key(a) > key(b); });
    std::vector<char> taken(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if (taken[i]) continue;
        taken[i] = 1;
        Append(out.get(), c[i]);
        const float areaI = (c[i].x2 - c[i].x1 + 1) * (c[i].y2 - c[i].y1 + 1);
        for (int j = i + 1; j < n; ++j) {
            if (taken[j]) continue;
            const float w = std::min(c[i].x2, c[j].x2) - std::max(c[i].x1, c[j].x1) + 1;
            const float h = std::min(c[i].y2, c[j].y2) - std::max(c[i].y1, c[j].y1) + 1;
            if (!(w > 0 && h > 0)) continue;
            const float inter = w * h;
            const float areaJ = (c[j].x2 - c[j].x1 + 1) * (c[j].y2 - c[j].y1 + 1);
            // Take boxes x 1..10 and 6..15 with the same y 1..10: inter is 5 * 10 = 50 and both
            // areas are 100. Union gives 50 / 150 = 0.33, the other mode 50 / 100 = 0.5, which is
            // stricter on a small box inside a large one.
            const float ratio =
                mode == NmsMode::Union ? inter / (areaI + areaJ - inter) : inter / std::min(areaI, areaJ);
            if (t < ratio) taken[j] = 1;
        }
    }
    return out;
}

CandidateList face_box_calibrate(const TRecordArray* list, int mode) {
    CandidateList out = candidate_list_new();
    // Mode 1 measures the sides without the extra pixel, other modes with it. For x1 = 100, x2 =
    // 150 and dx1 = 0.1, mode 1 moves x1 to 105 and mode 3 to 105.1.
    const float k = mode == 1 ? 0.0f : 1.0f;
    for (int i = 0; i < list->count; ++i) {
        const TFaceCandidate& a = At(list, i);
        TFaceCandidate c{};
        const float w = a.x2 - a.x1 + k, h = a.y2 - a.y1 + k;
        c.x1 = std::max(a.x1 + a.dx1 * w, 0.0f);
        c.y1 = std::max(a.y1 + a.dy1 * h, 0.0f);
        c.x2 = std::max(a.x2 + a.dx2 * w, 0.0f);
        c.y2 = std::max(a.y2 + a.dy2 * h, 0.0f);
        c.score = a.score;
        c.dx1 = a.dx1;
        c.dy1 = a.dy1;
        c.dx2 = a.dx2;
        c.dy2 = a.dy2;
        // In other modes the landmarks stay 0. They are copied unchanged, as they are already
        // positions and not offsets from the box.
        if (mode == 3) {
            std::copy(a.landmarkX, a.landmarkX + 5, c.landmarkX);
            std::copy(a.landmarkY, a.landmarkY + 5, c.landmarkY);
        }
        Append(out.get(), c);
    }
    return out;
}

CandidateList face_box_square(const TRecordArray* list) {
    CandidateList out = candidate_list_new();
    for (int i = 0; i < list->count; ++i) {
        TFaceCandidate c = At(list, i);
        const float w = c.x2 - c.x1, h = c.y2 - c.y1;
        const float m = w > h ? w : h;
        // The shorter side grows equally both ways around the centre. With x 100..140 and y
        // 50..110, m is 60 and x becomes 90..150 while y stays. The result may reach outside the
        // region, even below 0.
        const double x1 = c.x1 + (w - m) * 0.5, y1 = c.y1 + (h - m) * 0.5;
        c.x1 = static_cast<float>(std::trunc(x1));
        c.y1 = static_cast<float>(std::trunc(y1));
        c.x2 = static_cast<float>(std::trunc(x1 + m));
        c.y2 = static_cast<float>(std::trunc(y1 + m));
        Append(out.get(), c);
    }
    return out;
}

CandidateList face_box_clip(const TRecordArray* list, int rows, int cols) {
    CandidateList out = candidate_list_new();
    for (int i = 0; i < list->count; ++i) {
        TFaceCandidate c = At(list, i);
        // Just the near edge is raised to 1 and the far edge lowered to the size, so a box wholly
        // beyond the right edge ends with x1 above x2. CropInput still gets a positive size from
        // it, and matrix_slice fills it with zeros.
        if (c.x1 < 1) c.x1 = 1;
        if (c.y1 < 1) c.y1 = 1;
        if (c.x2 >= cols) c.x2 = static_cast<float>(cols);
        if (c.y2 >= rows) c.y2 = static_cast<float>(rows);
        Append(out.get(), c);
    }
    return out;
}

// Averages three measures of how frontal the face looks, from the box and the landmarks. All of
// them are ratios or angles, so the region's position in the picture does not matter.
float face_quality_score(const TFaceCandidate& c) {
    const float* lx = c.landmarkX;
    const float* ly = c.landmarkY;
    const float roll = std::atan2(std::fabs(ly[1] - ly[0]), std::fabs(lx[1] - lx[0]));
    // Level eyes give 1, a tilt of 9 degrees gives 0.8, and beyond 45 degrees the term turns
    // negative.
    const float t1 = static_cast<float>(1.0 - (roll * 180.0f / 3.1415926) / 45.0);
    // 1 when the nose is on the box's vertical centre line and 0 at its side: in a box from 100 to
    // 200, a nose at 160 gives 0.8.
    const float t2 = 1.0f - 2.0f * std::fabs(lx[2] - (c.x1 + c.x2) / 2.0f) / (c.x2 - c.x1);
    const float ex = (lx[0] + lx[1]) / 2, ey = (ly[0] + ly[1]) / 2;
    const float mx = (lx[3] + lx[4]) / 2, my = (ly[3] + ly[4]) / 2;
    const float d1 = std::hypot(ex - lx[2], ey - ly[2]);
    const float d2 = std::hypot(mx - lx[2], my - ly[2]);
    const float d3 = std::hypot(ex - mx, ey - my);
    float t3;
    // Here the nose lies on the line between the eye and mouth midpoints, so the triangle used
    // below has no height and the distances serve directly.
    if (d1 + d2 == d3) {
        t3 = std::min(d1, d2) / std::max(d1, d2);
    } else {
        const float s = (d1 + d2 + d3) / 2;
        // Heron's formula gives the triangle's area, and twice that over the base d3 is the nose's
        // distance from the eye-mouth line. Pythagoras then yields the two parts of the base; the
        // upper one is divided by 1.2, so parts of 48 and 40 count as balanced and give 1.
        const float height = 2 * std::sqrt((s - d1) * s * (s - d2) * (s - d3)) / d3;
        const float p1 = static_cast<float>(std::sqrt(d1 * d1 - height * height) / 1.2);
        const float p2 = std::sqrt(d2 * d2 - height * height);
        t3 = std::min(p1, p2) / std::max(p1, p2);
    }
    return (t1 + t2 + t3) / 3;
}

// Checks the layer positions that the stages address by fixed index, so that they need not check
// them per candidate. For the proposal network it looks for a split convolution with a layer after
// it, the condition on which RunProposal forks. Types of other layers are not examined.
bool face_detector_net_usable(const TConvNet* net, DetectorStage stage) {
    if (!net) return false;
    auto type = [net](int i) { return net->layers[i].type; };
    switch (stage) {
        case DetectorStage::Proposal:
            if (net->layerCount < kProposalLayers) return false;
            for (int i = 0; i + 1 < net->layerCount; ++i)
                if (type(i) == kLayerConv && net->layers[i].block[kConvSplit] != 0) return true;
            return false;
        case DetectorStage::Refinement:
            return net->layerCount >= kRefineLayers && type(10) == kLayerFullyConnected &&
                   type(11) == kLayerFullyConnected && type(13) == kLayerSoftmax;
        case DetectorStage::Output:
            return net->layerCount >= kOutputLayers && type(13) == kLayerFullyConnected &&
                   type(14) == kLayerFullyConnected && type(15) == kLayerFullyConnected && type(16) == kLayerSoftmax;
    }
    return false;
}

void face_detect(TConvNet* pnet, TConvNet* rnet, TConvNet* onet, const TDenseMatrix* region, int x, int y,
                 TFaceDetectOutput* out) {
    out->FaceCount = 0;
    const int rows = region->rows, cols = region->cols;
    CandidateList total = candidate_list_new();
    for (float s : face_pyramid_scales(rows, cols)) ProposalStage(pnet, region, s, total.get());
    if (total->count == 0) return;

    CandidateList S, K;
    // Later stages index S and K together, so both are always replaced by the same Prepare call.
    Prepare(total.get(), rows, cols, &S, &K);
    std::printf("======>rnet num %d\n", S->count);
    CandidateList refined = RefineStage(rnet, region, S.get(), K.get());
    Prepare(refined.get(), rows, cols, &S, &K);
    CandidateList output = OutputStage(onet, region, S.get(), K.get());
    // The last corrections are applied with the inclusive size and the landmarks carried along.
    // Boxes are not squared again, as no further crop is taken.
    CandidateList calibrated = face_box_calibrate(output.get(), 3);
    CandidateList final = face_nms(calibrated.get(), 0.7f, NmsMode::Minimum);

    face_fill_output(final.get(), rows, cols, x, y, out);
}

void face_fill_output(const TRecordArray* final, int rows, int cols, int x, int y, TFaceDetectOutput* out) {
    // The list arrives in descending score order, so the cap drops the weakest faces.
    const int count = std::min(final->count, FACE_MAX_FACES);
    std::printf(" [[[VADEVAZI]]]>>>>>>> full detect num %d\n", count);
    if (count == 0) return;
    out->FaceCount = count;
    for (int k = 0; k < count; ++k) {
        const TFaceCandidate& c = At(final, k);
        TFaceBox& b = out->Faces[k];
        // The edge is limited to the region, truncated and then moved to picture coordinates: y1 =
        // 30.7 with y = 100 gives 130. Adding in double and converting again makes an oversized
        // sum saturate instead of overflowing.
        b.up = float_to_int(float_to_int(std::max(c.y1, 0.0f)) + static_cast<double>(y));
        b.down = float_to_int(float_to_int(std::min(c.y2, static_cast<float>(rows))) + static_cast<double>(y));
        b.left = float_to_int(float_to_int(std::max(c.x1, 0.0f)) + static_cast<double>(x));
        b.right = float_to_int(float_to_int(std::min(c.x2, static_cast<float>(cols))) + static_cast<double>(x));
        for (int i = 0; i < 5; ++i) {
            b.landmarkX[i] = c.landmarkX[i] + static_cast<float>(x);
            b.landmarkY[i] = c.landmarkY[i] + static_cast<float>(y);
        }
        // The score is taken from the candidate and not from the finished box, so box and
        // landmarks are both still relative to the region.
        out->Quality[k].quality = face_quality_score(c);
        std::printf("======>up: %d ======>down: %d======>left: %d======>right: %d\n", b.up, b.down, b.left, b.right);
    }
    // The largest face goes first because IMGVideoAlgFeaExtract reads Faces[0]. On equal areas the
    // earlier, higher-scored one wins.
    int largest = 0;
    for (int k = 1; k < count; ++k)
        if (Area(out->Faces[k]) > Area(out->Faces[largest])) largest = k;
    // Both arrays are swapped so that a face and its quality keep the same index. The face that
    // was first moves to the freed place, so the list is no longer strictly in score order.
    if (largest != 0) {
        std::swap(out->Faces[0], out->Faces[largest]);
        std::swap(out->Quality[0], out->Quality[largest]);
    }
}

}  // namespace facematch
