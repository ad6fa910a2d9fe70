// A program folder for the face-comparison client: the real libfacematch.so, detector
// models of the suite's test networks (biased to find a face in every picture, or none) and
// a generated feature network, pictures written by hand, and the client started on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "client/intelligent/facecmp/facecmp_client.h"
#include "client/intelligent/facecmp/facecmp_log.h"
#include "client/intelligent/facecmp/facecmp_store.h"
#include "facematch/tests/model_writer.h"
#include "testing/support/test_support.h"

namespace facecmp_test {

namespace fs = std::filesystem;
using namespace facematch::test;

inline void WriteModels(const fs::path& dir, float faceBias) {
    std::mt19937 rng(41);
    SaveFile((dir / "det1.bin").string(), WriteModel(4, TinyProposalNet(rng, faceBias)));
    SaveFile((dir / "det2.bin").string(), WriteModel(4, TinyRefineNet(rng, faceBias)));
    SaveFile((dir / "det3.bin").string(), WriteModel(4, TinyOutputNet(rng, faceBias)));
    SaveFile((dir / "face_resnetv1_17_new.bin").string(), WriteModel(5, ResidualTestNet(rng)));
}

// A colour picture of random pixels (binary PPM), one per seed.
inline std::string WritePpm(const fs::path& path, uint32_t seed, int w = 160, int h = 120) {
    std::mt19937 rng(seed);
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << w << " " << h << "\n255\n";
    for (int i = 0; i < w * h * 3; ++i) f.put(char(rng() & 0xFF));
    return path.string();
}

// A grey picture (binary PGM).
inline std::string WritePgm(const fs::path& path, uint32_t seed, int w = 160, int h = 120) {
    std::mt19937 rng(seed);
    std::ofstream f(path, std::ios::binary);
    f << "P5\n" << w << " " << h << "\n255\n";
    for (int i = 0; i < w * h; ++i) f.put(char(rng() & 0xFF));
    return path.string();
}

// A four-channel picture (uncompressed 32-bit TGA, top row first).
inline std::string WriteTga32(const fs::path& path, uint32_t seed, int w = 160, int h = 120) {
    std::mt19937 rng(seed);
    std::ofstream f(path, std::ios::binary);
    const uint8_t head[18] = {
        0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 32, 0x28};
    f.write(reinterpret_cast<const char*>(head), sizeof head);
    for (int i = 0; i < w * h * 4; ++i) f.put(char(rng() & 0xFF));
    return path.string();
}

inline std::string ReadAll(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline TFaceImageInfo Record(const std::string& picture, const char* name = "") {
    TFaceImageInfo info{};
    snprintf(info.szFeaName, sizeof info.szFeaName, "%s", picture.c_str());
    snprintf(info.PersonName, sizeof info.PersonName, "%s", name);
    info.PersonSex = 2;
    info.PersonAge = 31;
    info.time = 1700000000;
    return info;
}

class FaceClientTest : public ::testing::Test {
protected:
    corvane_test::CTempDir tmp_{"facecmp"};
    fs::path home_;

    // Program folder `name` with models of the given bias; the client is not started.
    void Prepare(float faceBias = 5.0f, const std::string& name = "prog") {
        home_ = tmp_ / name;
        fs::create_directories(home_);
        fs::create_symlink(FACEMATCH_LIBRARY, home_ / "libfacematch.so");
        WriteModels(home_, faceBias);
        setenv("CORVANE_LOG_DIR", (tmp_ / "log").c_str(), 1);
        NvrFacematchSetProgramFolder(home_.string());
    }
    void Start(float faceBias = 5.0f) {
        Prepare(faceBias);
        ASSERT_TRUE(NvrFacematchInit());
    }
    void TearDown() override {
        NvrFacematchCleanUp();
        FacematchDBCloseAll();
        NvrFacematchSetProgramFolder("");
    }
    std::string Picture(uint32_t seed) { return WritePpm(tmp_ / ("p" + std::to_string(seed) + ".ppm"), seed); }
    std::string Log() { return ReadAll(NvrFacematchLogPath()); }
};

}  // namespace facecmp_test
