#include "nvrlink/core/data/nclib_chn_listing.h"

#include <cstdio>
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_text.h"

namespace {

const char* YesNo(uint8_t v) { return v == 1 ? "yes" : "no "; }

std::string Text(const uint8_t* field, size_t len) {
    return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), len));
}

template <typename... A>
std::string Line(const char* format, A... args) {
    char buf[256];
    snprintf(buf, sizeof(buf), format, args...);
    return buf;
}

}  // namespace

std::vector<std::string> NcLibEncListing(const CNCLibData& data) {
    std::vector<TDevFullInfo> list = data.GetAllDvsInfo();
    std::vector<std::string> out;
    out.push_back(Line("encoder number: %d\n", (int)list.size()));
    for (size_t i = 0; i < list.size(); i++) {
        const TDevInfo& d = list[i].tInfo;
        std::string alias = Text(reinterpret_cast<const uint8_t*>(d.achAlias), sizeof(d.achAlias));
        uint8_t slot = (uint8_t)(4 * (uint8_t)d.achGuid[8] + (uint8_t)d.achGuid[9] + 1);
        out.push_back(Line("%d id-%d 槽位号%2d %s \"%s\" online-%d encchn-%d comnum-%d ImageShadeNum-%d\n", (int)i,
                           d.tDevNo.byDevId, slot, IpToStr(d.dwIpAddr), alias.c_str(), (int)list[i].bOnline,
                           d.abyCap[0], d.abyCap[4], list[i].abyExtCap[2]));
    }
    return out;
}

std::vector<std::string> NcLibDecListing(const CNCLibData& data) {
    std::vector<TDevFullInfo> list = data.GetAllDecInfo();
    std::vector<std::string> out;
    out.push_back(Line("decoder number: %d\n", (int)list.size()));
    for (size_t i = 0; i < list.size(); i++) {
        const TDevInfo& d = list[i].tInfo;
        std::string alias = Text(reinterpret_cast<const uint8_t*>(d.achAlias), sizeof(d.achAlias));
        out.push_back(Line("%d id-%d %s \"%s\" online-%d decchn-%d comnum-%d\n", (int)i, d.tDevNo.byDevId,
                           IpToStr(d.dwIpAddr), alias.c_str(), (int)list[i].bOnline, d.abyCap[1], d.abyCap[4]));
    }
    return out;
}

std::vector<std::string> NcLibEncChnListing(const CNCLibData& data) {
    std::vector<uint8_t> all = data.GetAllEncChn();
    uint32_t n = (uint32_t)(all.size() / NCLIB_ENCCHN_ITEM);
    std::vector<std::string> out;
    out.push_back(Line("encoder channel number: %d\n", (int)n));
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* c = &all[i * NCLIB_ENCCHN_ITEM];
        TChnInfo st;
        data.GetEncChnState(c[5], c[0], &st);
        std::string name = Text(c + 26, 33);
        out.push_back(Line("%2d-%d 编号%2d \"%s\" 视频源%s 前录%s NVR录%s 发码流%s\n", c[0], c[5], c[62], name.c_str(),
                           st.abyState[1] == 1 ? "ok " : "err", YesNo(st.abyState[2]), YesNo(st.abyState[3]),
                           YesNo(c[14])));
    }
    return out;
}

std::vector<std::string> NcLibDecChnListing(const CNCLibData& data) {
    std::vector<uint8_t> all = data.GetAllDecChn();
    uint32_t n = (uint32_t)(all.size() / NCLIB_DECCHN_ITEM);
    std::vector<std::string> out;
    out.push_back(Line("decoder channel number: %d\n", (int)n));
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* c = &all[i * NCLIB_DECCHN_ITEM];
        TChnInfo st;
        data.GetDecChnState(c[5], c[0], &st);
        std::string name = Text(c + 40, 32);
        out.push_back(Line("%2d-%d 编号%d \"%s\" 接收视频%s 接收音频%s\n", (int)i, c[5], c[74], name.c_str(),
                           YesNo(st.abyState[7]), YesNo(st.abyState[8])));
    }
    return out;
}
