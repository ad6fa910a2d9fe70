/*
 * Guards a CGenAsf with a mutex: Create builds it and gives it the frame callback, InputPacket and
 * Flush forward to it, and Destroy drops it. Without a successful Create, or after Destroy, both
 * forwarding calls return U2A_ERR_NOT_CREATED. U2aStartup stands apart from the instances,
 * registering the version command and starting the sockets.
 */
#include "media/codec/udp2asf.h"

#include <mutex>
#include <new>

#include "media/codec/codec_log.h"
#include "media/codec/gen_asf.h"
#include "media/transport/medianet.h"
#include "platform/osp/osp.h"
#include "base/build_stamp.h"

namespace {

constexpr char kU2aVersion[] = "udp2asf 50.10.00.00.140304";

}  // namespace

CUdp2Asf::CUdp2Asf() = default;
CUdp2Asf::~CUdp2Asf() { Destroy(0); }

// With bLock 0 the mutex is not taken, so the caller must ensure that no other call is running, as
// the destructor does.
void CUdp2Asf::Destroy(BOOL32 bLock) {
    std::unique_lock<std::mutex> g(m_lock, std::defer_lock);
    if (bLock) g.lock();
    m_pcGen.reset();
    m_bCreated = false;
}

u16 CUdp2Asf::Create(PFRAMEPROC pfCallback, uintptr_t dwContext) {
    std::lock_guard<std::mutex> g(m_lock);
    // The previous generator goes first, so a failure below leaves the object uncreated instead of
    // still running the old one.
    m_pcGen.reset();
    m_bCreated = false;
    m_pcGen.reset(new (std::nothrow) CGenAsf);
    if (!m_pcGen) {
        DecPrintf(0, "udp2asf: out of mem, create genasf fail\n");
        return U2A_ERR_NO_MEMORY;
    }
    const u16 rc = m_pcGen->Init(pfCallback, dwContext);
    if (rc) {
        m_pcGen.reset();
        return rc;
    }
    m_bCreated = true;
    return 0;
}

u16 CUdp2Asf::InputPacket(u8* pbyPacket, u32 dwLen, u32 dwTimeStamp, u32 dwSpare, u8 byIndex) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_bCreated || !m_pcGen) return U2A_ERR_NOT_CREATED;
    return m_pcGen->InputPacket(pbyPacket, dwLen, dwTimeStamp, dwSpare, byIndex);
}

u16 CUdp2Asf::Flush() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_bCreated || !m_pcGen) return U2A_ERR_NOT_CREATED;
    return m_pcGen->Flush();
}

u16 U2aStartup() {
    static std::once_flag commands;
    // The command is registered once per process, while the socket startup below runs on every
    // call.
    std::call_once(commands, [] {
        OspRegCommand(
            "u2aver",
            [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
               intptr_t) -> intptr_t {
                u2aver();
                return 0;
            },
            "u2aver()");
    });
    return VxvSocketStartup();
}

extern "C" __attribute__((visibility("default"))) void u2aver() {
    OspPrintf(1, 0, "svr_cbb udp2asf version:  %s  compile time:  %s %s\n", kU2aVersion, BuildStampDate(),
              BuildStampTime());
}
