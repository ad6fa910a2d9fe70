// What the decoding and playback benchmarks share: a 1080p H.264 test clip made with ffmpeg
// and libx264 and split into access units with their key flags, and a headless window for a
// stream to draw into.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

namespace bench {

struct H264Clip {
    std::filesystem::path file;
    std::vector<std::vector<uint8_t>> units;  // one access unit each, from its delimiter
    std::vector<bool> keys;
    bool ok = false;
};

// `frames` pictures of 1920x1080 at 25 fps with a key frame every `gop` and `bframes`
// B-frames, in a fresh folder under /tmp named after `name`.
inline H264Clip MakeH264Clip(const char* name, int frames, int gop, int bframes) {
    H264Clip c;
    std::string tmpl = std::string("/tmp/") + name + "_XXXXXX";
    if (!mkdtemp(tmpl.data())) return c;
    c.file = std::filesystem::path(tmpl) / "clip.h264";
    const std::string cmd = "ffmpeg -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v " +
                            std::to_string(frames) + " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g " +
                            std::to_string(gop) + " -bf " + std::to_string(bframes) + " -x264-params aud=1 -f h264 '" +
                            c.file.string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return c;
    std::ifstream f(c.file, std::ios::binary);
    std::vector<uint8_t> s((std::istreambuf_iterator<char>(f)), {});
    std::vector<size_t> starts;
    for (size_t i = 0; i + 4 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 0 && s[i + 3] == 1 && (s[i + 4] & 0x1F) == 9) starts.push_back(i);
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t end = k + 1 < starts.size() ? starts[k + 1] : s.size();
        c.units.emplace_back(s.begin() + starts[k], s.begin() + end);
        bool key = false;
        for (size_t i = starts[k]; i + 3 < end; ++i)
            if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && (s[i + 3] & 0x1F) == 5) key = true;
        c.keys.push_back(key);
    }
    c.ok = c.units.size() == size_t(frames);
    return c;
}

// A visible popup of w x h on the headless back end, of a class registered once per name.
inline HWND MakeHeadlessTile(const char* cls, int w, int h) {
    static const bool ready = [] {
        corvane::win32::SelectBackend("headless");
        return true;
    }();
    (void)ready;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = cls;
    RegisterClassExA(&wc);  // a second registration of the name is refused and harmless
    return CreateWindowExA(0, cls, cls, WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace bench
