// Exports of configuration file transfer and firmware upgrade.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "camsdk/auc_manager.h"
#include "camsdk/base_thread.h"
#include "camsdk/camsdk_export.h"
#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"
#include "camsdk/digest.h"
#include "camsdk/http_session.h"
#include "camsdk/lib_state.h"
#include "camsdk/mem_manager.h"
#include "camsdk/op_forms.h"
#include "camsdk/trace.h"
#include "camsdk/upgrade.h"

using namespace camsdk;
using namespace camsdk::cgisystem;

namespace {

struct TFileCloser {
    void operator()(FILE* f) const {
        if (f) fclose(f);
    }
};
using TFile = std::unique_ptr<FILE, TFileCloser>;

std::string PathOfRecord(const TIpcConfigFile* rec) {
    return rec ? std::string(rec->path, strnlen(rec->path, sizeof rec->path)) : std::string();
}

}  // namespace

CAMSDK_API int32_t IPC_ConfigUpload(TIpcHandle* pHandle, const TIpcConfigFile* pRec, uint32_t, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    int32_t err = INT32_MIN;
    bool noFile = false;
    const int rc = RunRequestSequence(Auc(), pHandle, &err, 3, "Config Upload", [&](TCycleCtx& ctx) {
        const uint32_t piece = pRec ? LoadNum(&pRec->sendlenmax, 4) : 0;
        // A piece length of 0 (or a negative one) would never reach the end of the file, and
        // a piece whose text cannot fit the send block could never be sent: neither is asked
        // of the camera, nor is memory taken for it.
        if (!pRec || piece == 0 || int32_t(piece) < 0) return 8;
        if (4 * ((uint64_t(piece) + 2) / 3) + 1 > ctx.sendCap) return 8;
        int step = ctx.Step([&](char* b, size_t c, const std::string& auc) {
            return Build_SendXml_ConfigPrepareUpload(b, c, auc, pRec);
        });
        if (step != 1) return step;
        TFile f(fopen(PathOfRecord(pRec).c_str(), "rb"));
        if (!f) {
            noFile = true;
            return 0;
        }
        std::vector<uint8_t> bytes(piece);
        std::vector<char> text(4 * ((piece + 2) / 3) + 1);
        for (uint32_t offset = 0;;) {
            const size_t n = fread(bytes.data(), 1, piece, f.get());
            if (n == 0) break;
            Base64Encode(text.data(), bytes.data(), n);
            step = ctx.Step([&](char* b, size_t c, const std::string& auc) {
                return Build_SendXml_ConfigUpload(text.data(), b, c, auc, offset, uint32_t(n));
            });
            if (step != 1) return step;
            offset += uint32_t(n);
            if (n < piece) break;
        }
        return 1;
    });
    if (rc != 1 && pnError && err != INT32_MIN && !noFile) *pnError = err;
    return rc;
}

CAMSDK_API int32_t IPC_ConfigDownload(TIpcHandle* pHandle, const TIpcConfigFile* pRec, uint32_t, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    return RunRequestSequence(Auc(), pHandle, pnError, 3, "Config Download", [&](TCycleCtx& ctx) {
        if (!pRec) return 8;
        int step = ctx.Step(PostAuc("//vxsapi//system//configfile/preparedownload"));
        if (step != 1) return step;
        uint32_t total = 0;
        Analvze_ConfigPrepareDownload(&total, ctx.rcv);
        if (int32_t(total) <= 0) return 1;
        TFile f;
        std::vector<char> data(40960);
        uint64_t reached = 0;
        for (bool first = true;; first = false) {
            step = ctx.Step([&](char* b, size_t c, const std::string& auc) {
                return BuildAucBody(auc, "//vxsapi//system//configfile/download", b, c, "GET");
            });
            if (step != 1) return step;
            uint32_t start = 0, len = 0;
            if (!Analvze_ConfigDownload(&len, data.data(), data.size(), ctx.rcv, &start)) return 0;
            // A camera that repeats a piece or hands out an empty one would be asked forever.
            const uint64_t end = uint64_t(start) + len;
            if (len == 0 || end <= reached) return 0;
            reached = end;
            if (first) f.reset(fopen(PathOfRecord(pRec).c_str(), "wb"));
            const size_t textLen = strlen(data.data());
            std::unique_ptr<uint8_t[]> bytes(Base64Decode(uint16_t(textLen > 0xFFFF ? 0xFFFF : textLen), data.data()));
            const size_t have = 3 * (textLen / 4);
            if (f && bytes) fwrite(bytes.get(), 1, len < have ? len : have, f.get());
            if (end >= total) return 1;
        }
    });
}

CAMSDK_API int32_t IPC_SysUpload(TIpcHandle* pHandle, const TIpcConfigFile* pRec) {
    if (!EnsureInterface()) return 4;
    CAucManager* auc = Auc();
    TIpcDevInfo dev{};
    if (!auc || !pHandle || !auc->FindDev(*pHandle, &dev)) return 0;
    CUpgradeTable::Instance().Start(auc, dev.dwIp, dev.wPort, PathOfRecord(pRec));
    return 1;
}

CAMSDK_API int32_t IPC_SysUploadState(TIpcHandle* pHandle, TIpcUploadState* pRec, uint32_t, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    return RunRequestSequence(Auc(), pHandle, pnError, 3, "Upload State", [&](TCycleCtx& ctx) {
        const int step = ctx.Step(GetNoBody("//vxsapi//system//upgrade//statequery", "POST"), false, false);
        if (step != 1) return step;
        if (pRec) memset(pRec, 0, 4);
        const int status = cginormal::Check_ResponseStatus(ctx.rcv);
        if (status != 1) {
            TraceError("cgisystem::Analvze_GetUploadState failed");
            return status;
        }
        TIpcUploadState st;
        memset(&st, 0, sizeof st);
        Analvze_GetUploadState(&st.progress, st.state, sizeof st.state, ctx.rcv);
        if (pRec) memcpy(pRec, &st, sizeof st);
        return 1;
    });
}
