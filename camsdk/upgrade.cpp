#include "camsdk/upgrade.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "camsdk/auc_manager.h"
#include "camsdk/base_thread.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/cgi_system.h"
#include "camsdk/cgi/xml_rw.h"
#include "camsdk/digest.h"
#include "camsdk/http_session.h"
#include "camsdk/mem_manager.h"
#include "camsdk/trace.h"

namespace camsdk {

namespace {

std::atomic<uint32_t> g_limitMs{299999};

uint64_t NowMs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

struct TUpgradeRecord {
    CBaseThread thread;
    std::atomic<int> state{0};  // 0 registered, 1 announcing, 2 waiting, 3 ended
    uint32_t ip = 0;
    uint16_t port = 0;
    std::string path;
    CAucManager* mgr = nullptr;
};

namespace {

// Polls the upgrade state until the camera reports "uploading", the limit passes or the
// thread is asked to stop. A short pause between polls spares a busy camera.
bool WaitUploading(TUpgradeRecord& r, const std::string& auc, char* send, size_t sendCap, char* rcv, size_t rcvCap) {
    const uint64_t until = NowMs() + g_limitMs.load();
    while (NowMs() < until && !r.thread.StopRequested()) {
        CHttpSession session;
        if (!BuildAucBody(auc, "//vxsapi//system//upgrade//statequery", send, sendCap) ||
            !session.OneShot(send, r.ip, r.port, rcv, rcvCap)) {
            TraceError("CAucManager::bPrepared failed");
        } else {
            int32_t progress = 0;
            char state[17];
            if (cgisystem::Analvze_GetUploadState(&progress, state, sizeof state, rcv)) {
                TraceDebug("cgisystem::bPrepared succeed");
                return true;
            }
            TraceError("cgisystem::Analvze_GetUploadState failed");
        }
        if (r.thread.WaitStop(200)) break;
    }
    return false;
}

void RunUpgrade(TUpgradeRecord& r) {
    CBlockPairGuard blocks(3, 3);
    std::string auc;
    if (!blocks.Send() || !blocks.Rcv() || !r.mgr->FindLogin(r.ip, &auc)) return;
    char* send = blocks.Send();
    char* rcv = blocks.Rcv();
    r.state = 1;
    FILE* f = fopen(r.path.c_str(), "rb");
    if (!f) {
        TraceError("打开升级文件失败!");
        return;
    }
    uint8_t head[192];
    const size_t got = fread(head, 1, sizeof head, f);
    if (got < sizeof head && ferror(f)) TraceError("读取升级文件前192个字节失败!");
    fseek(f, 0, SEEK_END);
    const long length = ftell(f);
    fclose(f);
    char check[257];
    Base64Encode(check, head, got);
    CHttpSession session;
    if (!cgisystem::Build_SendXml_PrepareUpgrade(check, send, blocks.SendCap(), auc,
                                                 uint32_t(length < 0 ? 0 : length)) ||
        !session.OneShot(send, r.ip, r.port, rcv, blocks.RcvCap())) {
        TraceError("发送校验升级包前192个字节失败!");
        return;
    }
    if (cginormal::Check_ResponseStatus(rcv) != 1) return;
    r.state = 2;
    if (!WaitUploading(r, auc, send, blocks.SendCap(), rcv, blocks.RcvCap())) {
        TraceError("系统升级SysUpGradeThreadProc:准备升级失败\n");
        return;
    }
    if (!cginormal::Build_HttpHeader_Upload(send, blocks.SendCap(), uint32_t(length))) {
        TraceError("cginormal::Build_HttpHeader_Upload failed");
        return;
    }
    CHttpSession upload;
    if (!upload.Upload(r.ip, r.port, send, strlen(send), r.path.c_str())) {
        // The camera has not got the package: the upgrade cannot end well.
        TraceError("升级包上传失败!设备正在重启,请稍候...\n");
        TraceError("系统升级失败!设备正在重启,请稍候...\n");
        return;
    }
    TraceDebug("升级包上传成功!设备正在重启,请稍候...\n");
    r.state = 2;
    if (WaitUploading(r, auc, send, blocks.SendCap(), rcv, blocks.RcvCap()))
        TraceDebug("系统升级成功!设备正在重启,请稍候...\n");
    else
        TraceError("系统升级失败!设备正在重启,请稍候...\n");
}

}  // namespace

CUpgradeTable& CUpgradeTable::Instance() {
    static CUpgradeTable* t = new CUpgradeTable();  // lives to the process end
    return *t;
}

void CUpgradeTable::SetLimitForTest(uint32_t ms) { g_limitMs = ms ? ms : 299999; }

void CUpgradeTable::Start(CAucManager* pMgr, uint32_t dwIp, uint16_t wPort, const std::string& path) {
    std::unique_ptr<TUpgradeRecord> ended;
    std::lock_guard<std::mutex> lk(m_lock);
    auto it = m_records.find(dwIp);
    if (it != m_records.end()) {
        if (it->second->state != 3) return;  // this camera's upgrade runs
        ended = std::move(it->second);       // joined below, outside nothing it holds
        m_records.erase(it);
    }
    ended.reset();
    auto rec = std::make_unique<TUpgradeRecord>();
    rec->ip = dwIp;
    rec->port = wPort;
    rec->path = path.substr(0, 261);
    rec->mgr = pMgr;
    TUpgradeRecord* r = rec.get();
    m_records[dwIp] = std::move(rec);
    r->thread.BeginThread([r](CBaseThread& t) {
        if (r->state != 3) {
            RunUpgrade(*r);
            r->state = 3;
        }
        t.WaitStop(1000);
    });
}

bool CUpgradeTable::Running(uint32_t dwIp) {
    std::lock_guard<std::mutex> lk(m_lock);
    auto it = m_records.find(dwIp);
    return it != m_records.end() && it->second->state != 3;
}

void CUpgradeTable::StopAll() {
    std::map<uint32_t, std::unique_ptr<TUpgradeRecord>> all;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        all.swap(m_records);
    }
    all.clear();  // each record's thread is asked to stop and joined
}

}  // namespace camsdk
