// Camera reply bodies into the analysers of the settings: every record stays within its
// fields and every count within the caller's arrays.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "camsdk/camsdk_ops.h"

using namespace camsdk;

namespace {

// Gives each analyser a zeroed record in a heap block of its own, exactly the size of T, where a
// memory checker can notice writes past its end. The bytes are cleared with memset, so T must be a
// plain record. Used as a temporary, it lives until the end of the full call expression, which
// keeps the pointer from get() valid for the analyser.
template <typename T>
std::unique_ptr<T> Fresh() {
    auto p = std::make_unique<T>();
    memset(p.get(), 0, sizeof(T));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fixed status line and blank line put the input into the body, so that the fuzzer needn't
    // discover a valid header first.
    const std::string reply = "HTTP/1.1 200 OK\r\n\r\n" + std::string(reinterpret_cast<const char*>(data), size);
    const char* r = reply.c_str();
    // tag, len and size32 are reused by the calls below without being cleared, so an analyser may
    // find what an earlier one left there.
    char tag[1024] = "";
    uint32_t len = 0, size32 = 0;
    cgiimage::Analvze_GetIrcutFilter(r, Fresh<TIpcIrcutFilter>().get(), &size32, tag, sizeof tag, &len);
    cgiimage::Analvze_GetBLC(r, Fresh<TIpcDynamicMode>().get(), &size32, tag, sizeof tag, &len);
    cgiimage::Analvze_GetFocus(r, Fresh<TIpcFocus>().get(), &size32, tag, sizeof tag, &len);
    cgivideo::Analvze_GetVideoEnc(r, Fresh<TIpcVideoEnc>().get(), &size32, tag, sizeof tag, &len);
    cgivideo::Analvze_GetVideoShield(r, Fresh<TIpcVideoShield>().get(), &size32, tag, sizeof tag, &len);
    cgivideo::Analvze_GetVideoRoi(r, Fresh<TIpcVideoRoi>().get(), &size32);
    cgivideo::Analvze_GetOsdCap(r, Fresh<TIpcOsdCap>().get(), &size32);
    cgivideo::Analvze_GetOsdList(r, Fresh<TIpcOsdList>().get(), &size32);
    cgivideo::Analvze_GetRtspUrl(r, Fresh<TIpcRtspInfo>().get(), 0, &size32);
    cgiaudio::Analvze_GetAudioDec(r, Fresh<TIpcAudioDec>().get(), &size32);
    // Room for three areas, with the same number passed as the limit. The arrays are small so that
    // a short reply can already list more entries than fit.
    TIpcDetectArea areas[3];
    cgievent::Analvze_GetDetect(r, Fresh<TIpcDetect>().get(), sizeof(TIpcDetect), areas, 3, tag, sizeof tag, &len);
    cgievent::Analvze_GetWarningLine(r, Fresh<TIpcWarningLine>().get(), sizeof(TIpcWarningLine));
    cgievent::Analvze_AreaDetect(r, Fresh<TIpcAreaDetect>().get(), sizeof(TIpcAreaDetect));
    cgievent::Analvze_ThingsEvt(r, Fresh<TIpcThingsEvt>().get(), sizeof(TIpcThingsEvt));
    cgievent::Analvze_GetPersonAggregate(r, Fresh<TIpcPersonAggregate>().get(), sizeof(TIpcPersonAggregate));
    cgievent::Analvze_GetAlarmIn(r, Fresh<TIpcAlarmIn>().get(), sizeof(TIpcAlarmIn), tag, sizeof tag, &len);
    TIpcUserInfo users[2];
    uint32_t count = 0, bytes = 0;
    cgisecurity::Analvze_GetUsers(users, 2, &count, r, &bytes);
    // No second output array is given here: the null pointer goes with a length of 0.
    cginetwork::Analvze_GetIpInfo(r, Fresh<TIpcTcpIp>().get(), nullptr, 0);
    TIpcUpnpPortMap maps[2];
    cginetwork::Analvze_GetUPnP(r, Fresh<TIpcUpnp>().get(), maps, 5, sizeof maps);
    TIpcGbEncChn enc[2];
    TIpcGbAlarmChn alarm[1];
    // Both counts start as the capacity of their array and are passed by address, so they must
    // equal the sizes of enc and alarm before the call.
    uint32_t encCount = 2, alarmCount = 1;
    cginetwork::Analvze_GetGB28181(r, Fresh<TIpcGb28181>().get(), enc, &encCount, alarm, &alarmCount, tag, sizeof tag);
    cginetwork::Analvze_GetWifiProbe(r, Fresh<TIpcWifiProbe>().get());
    TIpcWifiProbeDevice devices[2];
    // The limit here is the array's size in bytes, unlike the calls that take a number of entries.
    cginetwork::Analvze_GetWifiProbeList(r, devices, sizeof devices);
    auto mgr = Fresh<TIpcStorageMgr>();
    cgistorage::Analvze_GetStorageMgr(r, mgr.get(), sizeof(TIpcStorageMgr), tag, sizeof tag, &len);
    TIpcPtzTimeSlot slots[14];
    cgiptz::Analvze_GetTimeTask(r, Fresh<TIpcPtzTimeTask>().get(), slots, 14, tag, sizeof tag, &len);
    TIpcPtzCruisePoint points[32];
    cgiptz::Analvze_GetPtzPathCruise(r, 1, points, &count);
    cgiptz::Analvze_GetPtzPatternsInfo(r, Fresh<TIpcPtzPatterns>().get(), &count);
    TIpcRecItem items[3];
    uint8_t finished = 0;
    // Three entries at most; finished and count are separate outputs beside the array.
    cgirec::Analvze_GetRecordNext(r, items, 3, &finished, &count);
    cgirec::Analvze_GetRecMonthInfo(r, Fresh<TIpcRecMonth>().get(), &size32);
    cgisystem::Analvze_GetSystemTime(r, Fresh<TIpcSystemTime>().get(), &size32);
    cgisystem::Analvze_GetDST(Fresh<TIpcDst>().get(), r);
    uint8_t second = 0;
    // A builder among the readers, included because it takes the reply text as well. Its output
    // goes to tag, with the buffer's size as the limit.
    cgivideo::Build_SendXml_GetVideoInfo(nullptr, 1, r, true, &second, tag, sizeof tag, "<contentroot/>");
    (void)cgivideo::ReadAudioSources(r);
    return 0;
}
