#include "client/uikit/player_codecs.h"

#include <filesystem>

#include "compat/acm/acm.h"

namespace {

// The video codecs need no driver: the video codec layer finds them by their
// four-character codes.
constexpr TAcmCodec kPlayerCodecs[] = {
    {"vxadpcm.acm", "libvxadpcm.so", "VAZ ADPCM Audio Codec for MSACM", "msacm.vxadpcm"},
    {"vximaadpcm.acm", "libvximaadpcm.so", "VAZ ImaAdpcm Audio Codec for MSACM", "msacm.vximaadpcm"},
    {"vxg711a.acm", "libvxg711a.so", "VAZ G.711 A-law Audio Codec for MSACM", "msacm.vxg711a"},
    {"vxg722.acm", "libvxg722.so", "VAZ G.722 Audio Codec for MSACM", "msacm.vxg722"},
    {"vxg7221.acm", "libvxg7221.so", "VAZ G.7221 Audio Codec for MSACM", "msacm.vxg7221"},
    {"vxg726.acm", "libvxg726.so", "VAZ G.726 Audio Codec for MSACM", "msacm.vxg726"},
};

}  // namespace

int RegisterAcmCodecs(const std::string& programDir, const TAcmCodec* rows, size_t count) {
    int n = 0;
    std::error_code ec;
    for (size_t i = 0; i < count; ++i) {
        const TAcmCodec& c = rows[i];
        const std::string path = programDir + "/" + c.library;
        if (std::filesystem::exists(path, ec) && AcmRegisterDriver(c.alias, path.c_str(), c.description)) ++n;
    }
    return n;
}

int RegisterPlayerCodecs(const std::string& programDir) { return RegisterAcmCodecs(programDir, kPlayerCodecs); }
