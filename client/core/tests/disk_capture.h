// Talk-back capture for tests: SDL's disk audio driver reads a file of a tone. SDL reads its
// driver choice once, so a test program defines one object of this at namespace scope.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "testing/support/test_support.h"

struct CDiskCapture {
    CDiskCapture() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", dir.File("out.raw").c_str(), 1);
        std::vector<int16_t> pcm(8000 * 2 * 20);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
        std::ofstream(dir.File("in.raw"), std::ios::binary)
            .write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
        setenv("SDL_DISKAUDIOFILEIN", dir.File("in.raw").c_str(), 1);
    }
    corvane_test::CTempDir dir;
};
