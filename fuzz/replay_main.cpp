// Replay driver for fuzz targets in the normal (non-libFuzzer) build.
//
// Feeds the target every file found under the folders given on the command line, the empty
// input, and a fixed, seeded set of mutations of each file (truncations, bit flips, byte
// insertions and deletions, repeated tails). The run is the same every time, so a failure
// reproduces; the real coverage-guided search runs in the fuzz build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

void Feed(const std::vector<uint8_t>& input) {
    // Copy into an exactly sized heap block so that sanitizers see reads past the end.
    std::vector<uint8_t> copy(input);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FeedMutations(const std::vector<uint8_t>& seed, std::mt19937& rng) {
    for (size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 64) {
        Feed(std::vector<uint8_t>(seed.begin(), seed.begin() + static_cast<long>(cut)));
    }
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> m(seed);
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            size_t pos = m.empty() ? 0 : rng() % m.size();
            switch (rng() % 5) {
                case 0:
                    if (!m.empty()) m[pos] ^= static_cast<uint8_t>(1u << (rng() % 8));
                    break;
                case 1:
                    if (!m.empty()) m[pos] = static_cast<uint8_t>(rng());
                    break;
                case 2: m.insert(m.begin() + static_cast<long>(pos), static_cast<uint8_t>(rng())); break;
                case 3:
                    if (!m.empty()) m.erase(m.begin() + static_cast<long>(pos));
                    break;
                case 4:
                    if (!m.empty()) {
                        size_t n = std::min<size_t>(m.size() - pos, 16);
                        m.insert(m.end(), m.begin() + static_cast<long>(pos), m.begin() + static_cast<long>(pos + n));
                    }
                    break;
            }
        }
        Feed(m);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::mt19937 rng(20261221u);
    Feed({});
    size_t files = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (!std::filesystem::exists(argv[i], ec)) continue;
        std::vector<std::filesystem::path> paths;
        if (std::filesystem::is_directory(argv[i], ec)) {
            for (auto& entry : std::filesystem::recursive_directory_iterator(argv[i], ec)) {
                if (entry.is_regular_file()) paths.push_back(entry.path());
            }
        } else {
            paths.emplace_back(argv[i]);
        }
        std::sort(paths.begin(), paths.end());
        for (auto& path : paths) {
            auto seed = ReadFile(path);
            Feed(seed);
            FeedMutations(seed, rng);
            ++files;
        }
    }
    std::printf("replayed %zu seed files with their mutations\n", files);
    return 0;
}
