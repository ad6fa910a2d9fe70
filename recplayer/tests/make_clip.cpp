// recplayer_make_clip OUT.asf|OUT.zrt [SECONDS]: an H.264 clip (four seconds unless given) made by
// ffmpeg and stored by the record writer, for starting the player by hand and for its
// acceptance run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "recplayer/tests/clip_asf.h"

int main(int argc, char** argv) {
    const int seconds = argc == 3 ? atoi(argv[2]) : 4;
    if ((argc != 2 && argc != 3) || seconds < 1 || seconds > 3600) {
        fprintf(stderr, "usage: recplayer_make_clip OUT.asf|OUT.zrt [SECONDS]\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    const std::filesystem::path work = out.parent_path() / (out.filename().string() + ".parts");
    std::filesystem::create_directories(work);
    const bool ok = recplayertest::WriteClipAsf(work, out.string(), seconds * 25);
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    if (!ok) fprintf(stderr, "recplayer_make_clip: could not make %s\n", out.c_str());
    return ok ? 0 : 1;
}
