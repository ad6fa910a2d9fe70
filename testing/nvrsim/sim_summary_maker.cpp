// nvrsim_summary_maker: writes the synopsis folder of a finished task the way the NVR's
// extraction does, from the decoded I420 frames of a recording read on standard input.
//
//   nvrsim_summary_maker WIDTHxHEIGHT MS_PER_FRAME FOLDER [START]
//
// The first frame was recorded at START (seconds since 1970, 0 when not given). The frames go through the extraction engine one by one; the folder it writes appears
// under FOLDER only when the whole recording went through, and "FOLDER.objects" then holds
// the number of objects found. Exit status 0 when at least one object was found.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "synopsis/motionscan/motcut.h"

namespace {

namespace fs = std::filesystem;

// The engine takes its folder in a 150-byte field: it is given a short name in the
// target's parent folder, which becomes the process's working folder.
constexpr char kPartName[] = "summary_maker.part";
// Calls that hand out the objects still open at the end; more means the engine hangs.
constexpr int kMaxRemainCalls = 10000;

bool ParseSize(const char* text, int* w, int* h) {
    return std::sscanf(text, "%dx%d", w, h) == 2 && *w > 0 && *h > 0 && *w % 2 == 0 && *h % 2 == 0 && *w <= 4096 &&
           *h <= 4096;
}

// Reads exactly one frame; false at the end of the input (a part frame counts as the end).
bool ReadFrame(std::vector<u8>& buf) {
    size_t got = 0;
    while (got < buf.size()) {
        const size_t n = std::fread(buf.data() + got, 1, buf.size() - got, stdin);
        if (n == 0) return false;
        got += n;
    }
    return true;
}

// Runs the engine over the input into `dir`; the number of objects, or -1 on failure.
long Extract(const std::string& dir, int w, int h, int msPerFrame, s64 startMs, long* frames) {
    TOAExtraParam p{};
    p.u32StructSize = sizeof p;
    std::snprintf(p.as8DataDir, sizeof p.as8DataDir, "%s", dir.c_str());
    std::snprintf(p.as8FilePrefix, sizeof p.as8FilePrefix, "task");
    p.l32Width = w;
    p.l32Height = h;
    void* hd = nullptr;
    if (MotCutOpen(&hd, &p) != MOTCUT_OK) {
        std::fprintf(stderr, "nvrsim_summary_maker: the extraction does not open\n");
        return -1;
    }
    std::vector<u8> buf(size_t(w) * h * 3 / 2);
    long objects = 0;
    bool ok = true;
    for (*frames = 0; ok && ReadFrame(buf); ++*frames) {
        TAlgFrame fr{};
        fr.s64TimeStamp = startMs + s64(*frames) * msPerFrame;
        UtiSetTImage(&fr.tImg, 0, UTI_FMT_I420, w, h, buf.data(), buf.data() + w * h, buf.data() + w * h * 5 / 4,
                     nullptr, 0, 0, 0, 0);
        TOAExtraIn in{sizeof in, &fr, nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        ok = MotCutProcess(hd, &in, &out) == MOTCUT_OK;
        objects += out.l32ObjNum;
    }
    // The objects still open come out over as many calls as it takes.
    for (int call = 0; ok && call < kMaxRemainCalls; ++call) {
        TOAExtraRemainsOut rem{};
        rem.u32StructSize = sizeof rem;
        rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
        ok = MotCutGetRemainsRst(hd, &rem) == MOTCUT_OK;
        objects += rem.tExtraOut.l32ObjNum;
        if (rem.l32RemainsEnd) break;
        ok = ok && call + 1 < kMaxRemainCalls;
    }
    ok = MotCutClose(hd) == MOTCUT_OK && ok;
    if (!ok) std::fprintf(stderr, "nvrsim_summary_maker: the extraction failed at frame %ld\n", *frames);
    return ok ? objects : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int w = 0, h = 0, ms = 0;
    long long start = 0;
    if ((argc != 4 && argc != 5) || !ParseSize(argv[1], &w, &h) || std::sscanf(argv[2], "%d", &ms) != 1 || ms <= 0 ||
        (argc == 5 && (std::sscanf(argv[4], "%lld", &start) != 1 || start < 0 || start > 0xFFFFFFFFll))) {
        std::fprintf(stderr, "usage: nvrsim_summary_maker WIDTHxHEIGHT MS_PER_FRAME FOLDER [START] < frames.yuv\n");
        return 2;
    }
    const fs::path target = fs::absolute(argv[3]);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec || chdir(target.parent_path().c_str()) != 0) {
        std::fprintf(stderr, "nvrsim_summary_maker: cannot enter %s\n", target.parent_path().c_str());
        return 1;
    }
    fs::remove_all(kPartName, ec);
    fs::create_directories(kPartName, ec);
    long frames = 0;
    const long objects = Extract(kPartName, w, h, ms, s64(start) * 1000, &frames);
    if (objects <= 0) {
        if (objects == 0) std::fprintf(stderr, "nvrsim_summary_maker: %ld frames hold no object\n", frames);
        fs::remove_all(kPartName, ec);
        return 1;
    }
    fs::remove_all(target, ec);
    fs::rename(kPartName, target, ec);
    if (ec) {
        std::fprintf(stderr, "nvrsim_summary_maker: cannot name the folder %s\n", target.c_str());
        return 1;
    }
    std::ofstream(target.string() + ".objects") << objects << "\n";
    std::printf("%ld frames, %ld objects\n", frames, objects);
    return 0;
}
