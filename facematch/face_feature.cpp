/*
 * Turns five landmarks in an image into a feature of unit length and scores such features against
 * a stored set. Extraction fits a similarity to the template, warps the image and cuts the crop,
 * prepares the pixels in the way the network kind needs, runs the layers and normalises the first
 * values of the result. A failed step hands a null matrix to the next check, so extraction ends
 * with false before the caller's buffer is written. Comparison shares no state with extraction;
 * both sides only have to use the same feature length.
 */
#include "facematch/face_feature.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "facematch/convnet_layer.h"
#include "facematch/face_detect.h"

namespace facematch {

namespace {

constexpr float kTemplateU[5] = {30.2946f, 65.5318f, 48.0252f, 33.5493f, 62.7299f};
constexpr float kTemplateV[5] = {51.6963f, 51.5014f, 71.7366f, 92.3655f, 92.2041f};
// Sums of the two template arrays, used by the closed-form fit below; they must change together
// with the arrays.
constexpr double kTemplateSumU = 240.13080024719238;
constexpr double kTemplateSumV = 359.50390625;

// Which output each layer of the residual network reads and which one its sum adds
// (output 0 is the network input, output k + 1 the output of layer k).
struct Wiring {
    int layer, reads, sums;
};
// Two paths leave output 5: layers 5 and 6 end in output 7, while layer 7 goes back to output 5
// and starts the second path. Layer 16 then adds output 7 to its own input, output 16. The later
// rows follow the same pattern.
constexpr Wiring kResidualWiring[] = {
    {7, 5, -1},   {16, 16, 7},  {20, 18, -1}, {29, 29, 20}, {33, 31, -1},
    {41, 41, 33}, {44, 43, -1}, {53, 53, 44}, {57, 55, -1}, {65, 65, 57},
};

Wiring WiringOf(int layer) {
    for (const Wiring& w : kResidualWiring)
        if (w.layer == layer) return w;
    // A layer not in the table reads its predecessor: layer 3 reads output 3, which layer 2
    // produced.
    return {layer, layer, -1};
}

int ValueCount(const TDenseMatrix* m) { return m->rows * m->cols * matrix_channels(m); }

}  // namespace

// Solves the least-squares normal equations directly from sums over the five point pairs.
// Landmarks equal to the template moved 10 to the right give a = 1, b = 0, tx = -10, ty = 0.
SimilarityTransform face_similarity_transform(const float lx[5], const float ly[5]) {
    double sx = 0, sy = 0, sxx = 0, sxu = 0, syu = 0;
    for (int i = 0; i < 5; ++i) {
        const double x = lx[i], y = ly[i], u = kTemplateU[i], v = kTemplateV[i];
        sx += x;
        sy += y;
        sxx += x * x + y * y;
        sxu += x * u + y * v;
        syu += x * v - y * u;
    }
    // Equals five times the summed squared distance of the landmarks from their mean, so it is
    // positive unless all five coincide.
    const double d = 5 * sxx - sx * sx - sy * sy;
    SimilarityTransform t;
    t.a = (5 * sxu - sx * kTemplateSumU - sy * kTemplateSumV) / d;
    t.b = (5 * syu + sy * kTemplateSumU - sx * kTemplateSumV) / d;
    t.tx = (sxx * kTemplateSumU - sxu * sx + syu * sy) / d;
    t.ty = (sxx * kTemplateSumV - sxu * sy - syu * sx) / d;
    return t;
}

MatrixPtr face_align_crop(const TDenseMatrix* image, const float lx[5], const float ly[5]) {
    MatrixPtr source(matrix_slice(image, 0, 0, image->rows, image->cols));
    if (!source) return nullptr;
    const SimilarityTransform t = face_similarity_transform(lx, ly);
    std::printf("[output]=> A.x: %f,A.y: %f,T.x: %f,T.y: %f\n ", t.a, t.b, t.tx, t.ty);

    // Smallest mapped landmark coordinates, which place the crop; the start value also caps them
    // at 1280.
    int minX = 1280, minY = 1280;
    for (int i = 0; i < 5; ++i) {
        minX = std::min(minX, float_to_int(t.a * lx[i] - t.b * ly[i] + t.tx));
        minY = std::min(minY, float_to_int(t.b * lx[i] + t.a * ly[i] + t.ty));
    }

    MatrixPtr warped(matrix_new(source->rows, source->cols, kMatF32 | 3));
    if (!warped) return nullptr;
    // Squared scale of the transform, the divisor of its inverse.
    const double n = t.a * t.a + t.b * t.b;
    for (int r = 0; r < warped->rows; ++r) {
        float* dst = matrix_row_f32(warped.get(), r);
        for (int c = 0; c < warped->cols; ++c) {
            // Walks the output pixels and maps each one back to the source, so the warped image
            // gets no holes when the face is enlarged. With a = 2 and no rotation or shift, column
            // 5 gives 10 / 4 = 2.5 and reads source column 2.
            const int sc = float_to_int((t.a * c + t.b * r - t.a * t.tx - t.b * t.ty) / n);
            const int sr = float_to_int((t.a * r - t.b * c - t.a * t.ty + t.b * t.tx) / n);
            if (sr < 0 || sr >= source->rows || sc < 0 || sc >= source->cols) continue;  // stays black
            const float* src = matrix_row_f32(source.get(), sr) + static_cast<int64_t>(sc) * 3;
            std::copy(src, src + 3, dst + static_cast<int64_t>(c) * 3);
        }
    }
    // The template's smallest coordinates truncate to row 51 and column 30, so a perfect fit cuts
    // at (0, 0); a leftmost landmark at 33.7 moves the cut to column 3. Subtracting in double
    // keeps a saturated minimum from overflowing int.
    const int row0 = float_to_int(static_cast<double>(minY) - 51), col0 = float_to_int(static_cast<double>(minX) - 30);
    return MatrixPtr(matrix_slice(warped.get(), row0, col0, kCropRows, kCropCols));
}

MatrixPtr face_prewhiten(const TDenseMatrix* image) {
    const int ch = matrix_channels(image);
    if (ch != 3 || matrix_depth(image) != kMatF32) return nullptr;
    MatrixPtr out(matrix_new(image->rows, image->cols, kMatF32 | 3));
    if (!out) return nullptr;
    const double count = static_cast<double>(image->rows) * image->cols * 3;
    double sum = 0, sq = 0;
    for (int r = 0; r < image->rows; ++r) {
        const float* p = matrix_row_f32(image, r);
        for (int e = 0; e < image->cols * 3; ++e) sum += p[e];
    }
    const double mean = count > 0 ? sum / count : 0;
    for (int r = 0; r < image->rows; ++r) {
        const float* p = matrix_row_f32(image, r);
        for (int e = 0; e < image->cols * 3; ++e) sq += (p[e] - mean) * (p[e] - mean);
    }
    const double deviation = count > 0 ? std::sqrt(sq / count) : 0;
    // The lower bound keeps a uniform image from dividing by zero. A 112 x 96 crop has 32256
    // values, so the divisor is at least about 0.0056.
    const double divisor = count > 0 ? std::max(deviation, 1.0 / std::sqrt(count)) : 1;
    for (int r = 0; r < image->rows; ++r) {
        const float* p = matrix_row_f32(image, r);
        float* q = matrix_row_f32(out.get(), r);
        for (int c = 0; c < image->cols; ++c)
            for (int k = 0; k < 3; ++k) q[c * 3 + k] = static_cast<float>((p[c * 3 + 2 - k] - mean) / divisor);
    }
    return out;
}

bool face_feature_net_usable(const TConvNet* net) {
    if (!net) return false;
    if (net->kind == kKindResidual) return net->layerCount <= kResidualLayers;
    // The forward run leaves out the last two layers of these networks, so three are needed for
    // one to run.
    return net->layerCount >= 3;
}

MatrixPtr face_feature_forward(TConvNet* net, const TDenseMatrix* input) {
    if (!face_feature_net_usable(net)) return nullptr;
    const bool residual = net->kind == kKindResidual;
    const int run = residual ? net->layerCount : net->layerCount - 2;
    // outputs[0] is the input (not owned); outputs[k + 1] the output of layer k.
    std::vector<MatrixPtr> outputs(static_cast<size_t>(run) + 1);
    auto output = [&](int k) -> const TDenseMatrix* {
        if (k < 0 || k > run) return nullptr;
        return k == 0 ? input : outputs[k].get();
    };
    for (int i = 0; i < run; ++i) {
        // Outside the residual kind a sum layer adds the output four places before the one it
        // reads: layer 8 reads output 8 and adds output 4. Outputs stay alive until the end
        // because later sums reach back to them.
        const Wiring w = residual ? WiringOf(i) : Wiring{i, i, i - 4};
        const TDenseMatrix* x = output(w.reads);
        const TDenseMatrix* s = net->layers[i].type == kLayerSum ? output(w.sums) : nullptr;
        if (!x) return nullptr;
        outputs[i + 1].reset(convnet_layer_forward(net->kind, net->layers[i], x, s));
        if (!outputs[i + 1]) return nullptr;
    }
    return std::move(outputs[run]);
}

bool face_feature_extract(TConvNet* net, const TDenseMatrix* image, const TFaceBox& face, float* feature, int len) {
    MatrixPtr crop = face_align_crop(image, face.landmarkX, face.landmarkY);
    if (!crop) return false;
    MatrixPtr input;
    if (net->kind == kKindResidual) {
        input = face_prewhiten(crop.get());
    } else {
        MatrixPtr resized(matrix_resample(crop.get(), kCropRows, kCropCols, kResampleBilinearF32));
        const float means[3] = {127.5f, 127.5f, 127.5f};
        if (resized) input.reset(matrix_normalize(resized.get(), means, 0.0078125f));
    }
    if (!input) return false;
    MatrixPtr result = face_feature_forward(net, input.get());
    if (!result || ValueCount(result.get()) < len) return false;
    std::vector<float> values;
    const int perRow = result->cols * matrix_channels(result.get());
    // Flattens the result row by row: with 5 values per row, value 7 is element 2 of row 1. Values
    // past len are dropped and do not count in the norm.
    for (int e = 0; e < len; ++e) values.push_back(matrix_row_f32(result.get(), e / perRow)[e % perRow]);
    float sq = 0.0f;
    for (float v : values) sq += v * v;
    const float norm = std::sqrt(sq);
    for (int e = 0; e < len; ++e) feature[e] = values[e] / norm;
    return true;
}

void face_feature_compare(const TFeaCompareInput& in, int len, TFeaCompareOutput* out) {
    float best = 0.0f;
    int index = 0;
    for (int i = 0; i < in.FeaNum; ++i) {
        const float* f = in.FeaLib + static_cast<int64_t>(i) * len;
        float dot = 0.0f, ff = 0.0f, pp = 0.0f;
        for (int k = 0; k < len; ++k) {
            dot += in.CurFea[k] * f[k];
            ff += f[k] * f[k];
            pp += in.CurFea[k] * in.CurFea[k];
        }
        const float cosine = dot / (std::sqrt(ff) * std::sqrt(pp));
        // Maps the cosine from -1..1 to 0..1, so 0.6 becomes 0.8.
        const float sim = static_cast<float>(static_cast<double>(cosine) * 0.5 + 0.5);
        // The strict comparison keeps the first of equal matches and skips a NaN, which an
        // all-zero feature produces. With an empty set, similarity and index stay 0.
        if (sim > best) {
            best = sim;
            index = i;
        }
    }
    out->similarity = best;
    out->imageIndex = index;
    out->Verified = best > in.threshold ? 1 : 0;
}

}  // namespace facematch
