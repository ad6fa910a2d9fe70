// Box operations of the cascade: pyramid, suppression, calibration, squaring, clipping and
// the quality score.
#include <gtest/gtest.h>

#include <cmath>

#include "facematch/face_detect.h"

namespace facematch {
namespace {

TFaceCandidate Box(float x1, float y1, float x2, float y2, float score = 1.0f) {
    TFaceCandidate c{};
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.score = score;
    return c;
}

CandidateList List(std::initializer_list<TFaceCandidate> boxes) {
    CandidateList l = candidate_list_new();
    for (const auto& b : boxes) record_array_append(l.get(), &b);
    return l;
}

const TFaceCandidate& At(const CandidateList& l, int i) { return *record_at<TFaceCandidate>(l.get(), i); }

TEST(FacePyramid, LevelsFollowTheShorterSide) {
    EXPECT_EQ(face_pyramid_scales(80, 500).size(), 1u);
    EXPECT_EQ(face_pyramid_scales(500, 81).size(), 2u);
    const auto s = face_pyramid_scales(480, 640);
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0], 0.15f);
    EXPECT_NEAR(s[6], 0.15 * std::pow(0.7, 6), 1e-8);
    EXPECT_EQ(face_pyramid_scales(0, 0).size(), 1u);
}

TEST(FaceNms, SortsAndSuppresses) {
    // Scores out of order; the second and third boxes overlap the best one heavily.
    CandidateList in = List(
        {Box(0, 0, 9, 9, 0.5f), Box(100, 100, 109, 109, 0.9f), Box(101, 101, 110, 110, 0.8f), Box(0, 0, 19, 19, 0.7f)});
    CandidateList u = face_nms(in.get(), 0.5f, NmsMode::Union);
    ASSERT_EQ(u->count, 3);
    EXPECT_EQ(At(u, 0).score, 0.9f);
    EXPECT_EQ(At(u, 1).score, 0.7f);  // box (0,0,9,9) overlaps it by 100/400: kept
    EXPECT_EQ(At(u, 2).score, 0.5f);
    // Minimum mode: the small box lies inside the big one, overlap 1 > 0.7.
    CandidateList m = face_nms(in.get(), 0.7f, NmsMode::Minimum);
    ASSERT_EQ(m->count, 2);
    EXPECT_EQ(At(m, 1).score, 0.7f);

    // Equal scores: the one that came first survives.
    TFaceCandidate a = Box(0, 0, 10, 10, 0.8f), b = Box(1, 1, 11, 11, 0.8f);
    a.spare = 1;
    b.spare = 2;
    CandidateList eq = List({a, b});
    CandidateList e = face_nms(eq.get(), 0.5f, NmsMode::Union);
    ASSERT_EQ(e->count, 1);
    EXPECT_EQ(At(e, 0).spare, 1);
}

TEST(FaceBoxes, CalibrateSquareClip) {
    TFaceCandidate c = Box(10, 20, 30, 60, 0.95f);
    c.dx1 = 0.1f;
    c.dy1 = -1.0f;
    c.dx2 = -0.1f;
    c.dy2 = 0.5f;
    c.landmarkX[0] = 7;
    CandidateList in = List({c});
    CandidateList m1 = face_box_calibrate(in.get(), 1);
    EXPECT_FLOAT_EQ(At(m1, 0).x1, 12);  // w = 20
    EXPECT_FLOAT_EQ(At(m1, 0).y1, 0);   // 20 - 40 = -20 -> 0
    EXPECT_FLOAT_EQ(At(m1, 0).x2, 28);
    EXPECT_FLOAT_EQ(At(m1, 0).y2, 80);
    EXPECT_EQ(At(m1, 0).landmarkX[0], 0);
    EXPECT_EQ(At(m1, 0).score, 0.95f);
    CandidateList m3 = face_box_calibrate(in.get(), 3);
    EXPECT_FLOAT_EQ(At(m3, 0).x1, 12.1f);  // w = 21
    EXPECT_EQ(At(m3, 0).landmarkX[0], 7);

    CandidateList sq = face_box_square(List({Box(10, 20, 30, 60)}).get());
    EXPECT_EQ(At(sq, 0).x1, 0);  // 10 + (20 - 40) / 2
    EXPECT_EQ(At(sq, 0).y1, 20);
    EXPECT_EQ(At(sq, 0).x2, 40);
    EXPECT_EQ(At(sq, 0).y2, 60);
    CandidateList odd = face_box_square(List({Box(10.5f, 0, 13.5f, 2)}).get());
    EXPECT_EQ(At(odd, 0).x1, 10);  // truncated
    EXPECT_EQ(At(odd, 0).y1, 0);   // 0 + (2 - 3) / 2 = -0.5 -> trunc 0
    EXPECT_EQ(At(odd, 0).y2, 2);

    CandidateList cl = face_box_clip(List({Box(-5, 0.5f, 200, 99)}).get(), 100, 150);
    EXPECT_EQ(At(cl, 0).x1, 1);
    EXPECT_EQ(At(cl, 0).y1, 1);
    EXPECT_EQ(At(cl, 0).x2, 150);
    EXPECT_EQ(At(cl, 0).y2, 99);
}

TEST(FaceQuality, FrontalAndRolledFaces) {
    TFaceCandidate c = Box(10, 10, 90, 100);
    const float fx[5] = {30, 70, 50, 35, 65}, fy[5] = {40, 40, 60, 80, 80};
    std::copy(fx, fx + 5, c.landmarkX);
    std::copy(fy, fy + 5, c.landmarkY);
    EXPECT_FLOAT_EQ(face_quality_score(c), 1.0f);  // no roll, nose centred, on the eye-mouth line

    c.landmarkY[1] = 80;  // 45 degrees of roll: t1 = 0
    const float q = face_quality_score(c);
    EXPECT_LT(q, 0.8f);
    EXPECT_GT(q, 0.0f);

    TFaceCandidate same = Box(5, 5, 5, 5);  // degenerate: no crash, whatever comes out
    (void)face_quality_score(same);
}

TEST(FaceOutput, LimitsMovesAndPutsTheLargestFirst) {
    TFaceCandidate a = Box(-3.5f, 2.7f, 20.9f, 30.2f, 0.99f);  // area 21 * 28
    TFaceCandidate b = Box(10, 10, 130, 300, 0.98f);           // beyond the region: 100 x 80
    TFaceCandidate c = Box(0, 0, 60, 30, 0.97f);               // same area as the clipped b
    for (int k = 0; k < 5; ++k) {
        b.landmarkX[k] = 50.0f + k;
        b.landmarkY[k] = 40.0f;
        a.landmarkX[k] = 3.0f + 3 * k;
        a.landmarkY[k] = 5.0f + 4 * k * k;
    }
    CandidateList list = List({a, b, c});
    TFaceDetectOutput out{};
    face_fill_output(list.get(), 80, 100, 7, 9, &out);
    ASSERT_EQ(out.FaceCount, 3);
    // b (clipped to 90 x 70 = 6300) and c (60 x 30 = 1800): b is the largest, swapped with a.
    const TFaceBox& first = out.Faces[0];
    EXPECT_EQ(first.up, 10 + 9);
    EXPECT_EQ(first.down, 80 + 9);
    EXPECT_EQ(first.left, 10 + 7);
    EXPECT_EQ(first.right, 100 + 7);
    EXPECT_EQ(first.landmarkX[3], 53.0f + 7);
    EXPECT_EQ(first.landmarkY[3], 40.0f + 9);
    EXPECT_EQ(out.Quality[0].quality, face_quality_score(b));
    const TFaceBox& moved = out.Faces[1];  // a, truncated and limited at 0
    EXPECT_EQ(moved.up, 2 + 9);
    EXPECT_EQ(moved.down, 30 + 9);
    EXPECT_EQ(moved.left, 0 + 7);
    EXPECT_EQ(moved.right, 20 + 7);
    EXPECT_EQ(out.Quality[1].quality, face_quality_score(a));

    // Equal areas: the first stays in front; more than 50 candidates: 50 reported.
    CandidateList many = candidate_list_new();
    for (int i = 0; i < 60; ++i) {
        TFaceCandidate e = Box(static_cast<float>(i), 0, static_cast<float>(i + 10), 10, 1.0f - i * 0.01f);
        record_array_append(many.get(), &e);
    }
    TFaceDetectOutput out2{};
    face_fill_output(many.get(), 100, 100, 0, 0, &out2);
    EXPECT_EQ(out2.FaceCount, FACE_MAX_FACES);
    EXPECT_EQ(out2.Faces[0].left, 0);
    EXPECT_EQ(out2.Faces[49].left, 49);

    // No candidates: nothing is written.
    TFaceDetectOutput untouched{};
    untouched.Faces[0].down = 77;
    face_fill_output(candidate_list_new().get(), 10, 10, 0, 0, &untouched);
    EXPECT_EQ(untouched.FaceCount, 0);
    EXPECT_EQ(untouched.Faces[0].down, 77);
}

TEST(FaceBoxes, SaturatingConversion) {
    EXPECT_EQ(float_to_int(-2.7), -2);
    EXPECT_EQ(float_to_int(1e20), INT32_MAX);
    EXPECT_EQ(float_to_int(-1e20), INT32_MIN);
    EXPECT_EQ(float_to_int(NAN), 0);
}

}  // namespace
}  // namespace facematch
