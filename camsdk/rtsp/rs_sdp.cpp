// The session description of a DESCRIBE reply: per media description its kind, payload
// type, encoding name, clock rate and control path.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "camsdk/rtsp/rs_debug.h"
#include "camsdk/rtsp/rs_msg.h"

namespace camsdk {

namespace {

template <size_t N>
void Copy(char (&dst)[N], std::string_view src) {
    size_t n = src.size() < N - 1 ? src.size() : N - 1;
    memcpy(dst, src.data(), n);
    dst[n] = 0;
}

uint32_t MediaType(std::string_view name) {
    if (name.rfind("video", 0) == 0) return 1;
    if (name.rfind("audio", 0) == 0) return 2;
    if (name.rfind("application", 0) == 0) return 3;
    return 0;
}

}  // namespace

int rs_sdp_parse(const char* text, TRsSdp* sdp) {
    memset(sdp, 0, sizeof *sdp);
    if (!text) return -1;
    std::string_view t(text);
    auto nextLine = [&t](std::string_view* line) {
        if (t.empty()) return false;
        size_t e = t.find('\n');
        *line = t.substr(0, e);
        if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
        t = e == std::string_view::npos ? std::string_view() : t.substr(e + 1);
        return true;
    };
    std::string_view line;
    if (!nextLine(&line) || line.rfind("v=", 0) != 0) return -1;
    sdp->byVersion = uint8_t(atoi(std::string(line.substr(2)).c_str()));
    if (!nextLine(&line)) return -1;  // the line after "v=" is always passed over
    if (t.empty()) return -1;
    TRsSdpMedia work{};
    int slot = -1;
    int result = 1;
    bool inMedia = false;
    while (nextLine(&line)) {
        if (!inMedia && line.rfind("m=", 0) != 0) continue;
        if (line.rfind("m=", 0) == 0) {
            if (!inMedia) {
                RsLog(3, 2, "-----------------++++ rs_sdp_parse while start (%s)------------\n",
                      std::string(line).c_str());
            }
            inMedia = true;
            TRsSdpMedia::TAttr keep = work.tA;  // the attribute part carries over
            work = TRsSdpMedia{};
            work.tA = keep;
            std::string m(line.substr(2));
            size_t b1 = m.find(' ');
            size_t b2 = b1 == std::string::npos ? b1 : m.find(' ', b1 + 1);
            size_t b3 = b2 == std::string::npos ? b2 : m.find(' ', b2 + 1);
            work.dwMediaType = MediaType(m.substr(0, b1));
            if (b1 != std::string::npos) work.dwPort = uint32_t(strtoul(m.c_str() + b1 + 1, nullptr, 10));
            if (b2 != std::string::npos) Copy(work.achProto, std::string_view(m).substr(b2 + 1, b3 - b2 - 1));
            if (b3 != std::string::npos) work.dwPayload = uint32_t(strtoul(m.c_str() + b3 + 1, nullptr, 10));
            sdp->dwMediaNum++;
            ++slot;
            RsLog(3, 2,
                  "mmmmmmmmmmmmmmmmmmmmmmm  ++++ rs_sdp_parse m(payload_type = %d  media_type=%d nMeidiaIndex = %d) "
                  "===== end------------\n",
                  int(work.dwPayload), int(work.dwMediaType), slot);
            continue;
        }
        if (line.rfind("a=", 0) != 0 || slot < 0 || slot >= 4) continue;
        std::string a(line.substr(2, 63));
        bool read = false;
        if (a.rfind("control", 0) == 0) {
            size_t c = a.find(':');
            if (c != std::string::npos) {
                Copy(work.tA.achControl, std::string_view(a).substr(c + 1));
                work.tA.dwKind = 4;
                read = true;
            }
        } else if (a.rfind("rtpmap", 0) == 0) {
            size_t c = a.find(':');
            if (c != std::string::npos) {
                work.tA.dwRtpmapPayload = uint32_t(strtoul(a.c_str() + c + 1, nullptr, 10));
                size_t b = a.find(' ', c);
                if (b != std::string::npos) {
                    size_t sl = a.find('/', b);
                    Copy(work.tA.achEncodingName, std::string_view(a).substr(b + 1, sl - b - 1));
                    if (sl != std::string::npos)
                        work.tA.dwClockRate = uint32_t(strtoul(a.c_str() + sl + 1, nullptr, 10));
                }
                work.tA.dwKind = 3;
                read = true;
            }
        }
        if (!read) continue;
        if (work.dwMediaType == 1) {
            sdp->atMedia[slot] = work;
            sdp->tA = work.tA;
            result = 0;
        } else if (work.dwMediaType == 2 || work.dwMediaType == 3) {
            sdp->atMedia[slot] = work;
        }
    }
    RsLog(3, 2, "-----------------sdp msg parse end ++++ ------------\n");
    return result;
}

void rs_describe_info(const TRsSdp& sdp, TRsDescribeInfo* info) {
    memset(info, 0, sizeof *info);
    memcpy(info->achSession, sdp.achSession, sizeof info->achSession);
    info->dwSession[0] = sdp.dwSession[0];
    info->dwSession[1] = sdp.dwSession[1];
    info->dwMediaNum = sdp.dwMediaNum < 4 ? sdp.dwMediaNum : 4;
    for (uint32_t i = 0; i < info->dwMediaNum; ++i) {
        const TRsSdpMedia& m = sdp.atMedia[i];
        TRsDescribeMedia& d = info->atMedia[i];
        d.dwMediaType = m.dwMediaType;
        d.dwPayLoad = m.dwPayload;
        d.dwClockRate = m.tA.dwClockRate;
        memcpy(d.achEncodingName, m.tA.achEncodingName, sizeof d.achEncodingName);
        if (m.dwMediaType >= 1 && m.dwMediaType <= 3) Copy(d.achControl, m.tA.achControl);
    }
}

}  // namespace camsdk
