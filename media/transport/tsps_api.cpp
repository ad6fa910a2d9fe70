// The handle API of the TS/PS library: opens, closes and dispatch to the four engines.
#include <cstdlib>

#include "media/transport/net_os.h"
#include "media/transport/ps_reader.h"
#include "media/transport/ps_writer.h"
#include "media/transport/ts_reader.h"
#include "media/transport/ts_writer.h"
#include "base/build_stamp.h"

using namespace tsps;

struct TTspsHandle {
    u32 dwStreamType;
    void* pTs;
    void* pPs;
};

namespace tsps {
extern u8 g_byPrintLevel;
extern bool g_bLogOn;
}  // namespace tsps

namespace {
const char kVersion[] = "corvane tsps 1.0";

void* Engine(TSPSHANDLE h) {
    if (!h) {
        Print(CLS_API, "object handle == NULL !");
        return nullptr;
    }
    void* e = h->dwStreamType == TSPS_STREAM_TS ? h->pTs : h->pPs;
    if (!e) Print(CLS_API, "Incorrect initialization!");
    return e;
}

u16 Report(u16 rc, const char* text) {
    if (rc) Print(CLS_API, text, rc);
    return rc;
}
}  // namespace

extern "C" {

TSPSHANDLE TspsWriteOpen(u32 dwStreamType, TSPSWRITECALLBACK pfCallback, void* pvContext, u32 dwBufSize) {
    if (dwStreamType > TSPS_STREAM_PS) {
        Print(CLS_API, "TspsWriteOpen fail: StreamType not right.");
        return nullptr;
    }
    auto* h = static_cast<TTspsHandle*>(calloc(1, sizeof(TTspsHandle)));
    if (!h) {
        Print(CLS_API, "TspsWriteOpen malloc fail.");
        return nullptr;
    }
    h->dwStreamType = dwStreamType;
    if (dwStreamType == TSPS_STREAM_TS)
        h->pTs = CTsWriter::Open(pfCallback, pvContext);
    else
        h->pPs = CPsWriter::Open(dwBufSize, pfCallback, pvContext);
    if (!h->pTs && !h->pPs) {
        free(h);
        return nullptr;
    }
    return h;
}

u16 TspsWriteClose(TSPSHANDLE h) {
    if (!Engine(h)) return TSPS_ERR_HANDLE;
    if (h->dwStreamType == TSPS_STREAM_TS)
        delete static_cast<CTsWriter*>(h->pTs);
    else
        delete static_cast<CPsWriter*>(h->pPs);
    free(h);
    return TSPS_OK;
}

u16 TspsWriteSetProgram(TSPSHANDLE h, u8 byVideoType, u8 byAudioType) {
    void* e = Engine(h);
    if (!e) return TSPS_ERR_HANDLE;
    u16 rc = h->dwStreamType == TSPS_STREAM_TS ? static_cast<CTsWriter*>(e)->SetProgram(byVideoType, byAudioType)
                                               : static_cast<CPsWriter*>(e)->SetProgram(byVideoType, byAudioType);
    return Report(rc, "TspsWriteSetProgram fail. ErrCode[%d]");
}

u16 TspsWriteWriteFrame(TSPSHANDLE h, TTspsFrame* ptFrame) {
    void* e = Engine(h);
    if (!e) return TSPS_ERR_HANDLE;
    u16 rc = h->dwStreamType == TSPS_STREAM_TS ? static_cast<CTsWriter*>(e)->WriteFrame(ptFrame)
                                               : static_cast<CPsWriter*>(e)->WriteFrame(ptFrame);
    return Report(rc, "TspsWriteWriteFrame fail. ErrCode[%d]");
}

u16 TspsWriteWriteEnd(TSPSHANDLE h) {
    void* e = Engine(h);
    if (!e) return TSPS_ERR_HANDLE;
    if (h->dwStreamType == TSPS_STREAM_TS) return TSPS_OK;
    return Report(static_cast<CPsWriter*>(e)->WriteEnd(), "TspsWriteWriteEnd fail. ErrCode[%d]");
}

TSPSHANDLE TspsReadOpen(u32 dwStreamType, TSPSREADCALLBACK pfCallback, void* pvContext, u32 dwMaxFrameSize) {
    if (dwStreamType > TSPS_STREAM_PS) {
        Print(CLS_API, "TspsReadOpen fail: StreamType not right.");
        return nullptr;
    }
    auto* h = static_cast<TTspsHandle*>(calloc(1, sizeof(TTspsHandle)));
    if (!h) {
        Print(CLS_API, "TspsReadOpen malloc fail.");
        return nullptr;
    }
    h->dwStreamType = dwStreamType;
    if (dwStreamType == TSPS_STREAM_TS)
        h->pTs = CTsReader::Open(pfCallback, pvContext);
    else
        h->pPs = CPsReader::Open(dwMaxFrameSize, pfCallback, pvContext);
    if (!h->pTs && !h->pPs) {
        free(h);
        return nullptr;
    }
    return h;
}

u16 TspsReadClose(TSPSHANDLE h) {
    if (!Engine(h)) return TSPS_ERR_HANDLE;
    if (h->dwStreamType == TSPS_STREAM_TS)
        delete static_cast<CTsReader*>(h->pTs);
    else
        delete static_cast<CPsReader*>(h->pPs);
    free(h);
    return TSPS_OK;
}

u16 TspsReadInputStream(TSPSHANDLE h, u8* pbyData, u32 dwLen) {
    void* e = Engine(h);
    if (!e) return TSPS_ERR_HANDLE;
    u16 rc = h->dwStreamType == TSPS_STREAM_TS ? static_cast<CTsReader*>(e)->InputStream(pbyData, dwLen)
                                               : static_cast<CPsReader*>(e)->InputStream(pbyData, dwLen);
    return Report(rc, "TspsReadInputStream fail. ErrCode[%d]");
}

u16 TspsReadResetStream(TSPSHANDLE h) {
    void* e = Engine(h);
    if (!e) return TSPS_ERR_HANDLE;
    if (h->dwStreamType == TSPS_STREAM_PS) static_cast<CPsReader*>(e)->ResetStream();
    return TSPS_OK;
}

void tspsver() { mnos::Print(" %s (compile: %s, %s)\n", kVersion, BuildStampTime(), BuildStampDate()); }

void tspshelp() {
    mnos::Print(">>> Tsps help:\n");
    tspsver();
    mnos::Print("-> APIs:\n");
    mnos::Print("   tspspd(ID): 调试打印\n");
    mnos::Print("      ID==0  : 不打印\n");
    mnos::Print("      ID==1  : 打印TS编码过程\n");
    mnos::Print("      ID==2  : 打印TS解码过程\n");
    mnos::Print("      ID==3  : 打印PS编码过程\n");
    mnos::Print("      ID==4  : 打印PS解码过程\n");
    mnos::Print("      ID==255: 打印所有\n");
    mnos::Print("tswopen : 保存未加密的原始文件\n");
}

void tspspd(s32 nLevel) { g_byPrintLevel = static_cast<u8>(nLevel); }
void tspslog(s32 nSwitch) { g_bLogOn = nSwitch != 0; }
void tswopen() { g_bKeepRawFile = true; }

}  // extern "C"
