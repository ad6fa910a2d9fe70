// The reply target of a synchronous request: the caller's buffer and the result its reply
// handler leaves. A handler copies into the buffer only while the caller still waits; a late
// reply after the caller gave up is dropped instead of written into memory the caller no
// longer owns. Each dispatcher has its own, so synchronous calls of two dispatchers of one
// NVR never write into each other's buffer.
#ifndef NVRLINK_CORE_CONN_NC_SYN_REPLY_H
#define NVRLINK_CORE_CONN_NC_SYN_REPLY_H

#include <cstdint>
#include <mutex>

class CNcSynReply {
public:
    void Arm(void* buf, uint32_t capacity);
    // 1 when a waiting caller took the reply, 0 when nobody waits for it.
    int Deliver(const void* data, uint32_t len, uint16_t result);
    // Result stored by the handler: copied length, result word; false when none came.
    bool Take(uint32_t* len, uint16_t* result);
    // Armed and no reply delivered yet.
    bool Pending();
    // Delivered and not yet taken by its caller.
    bool Delivered();
    // The caller leaves without a reply: nothing may be written for it any more.
    void Abandon();

private:
    std::mutex m_lock;
    void* m_pBuf = nullptr;
    uint32_t m_dwCap = 0;
    uint32_t m_dwLen = 0;
    uint16_t m_wResult = 0;
    bool m_bArmed = false;
    bool m_bDone = false;
};

// Every synchronous wait for an NVR's reply calls the hook first, on the waiting thread,
// with the name of the operation that waits ("" when none is named). The client counts
// there the waits made on the thread that runs its windows.
using TNcSynWaitHook = void (*)(const char* who);
void NcLibSetSynWaitHook(TNcSynWaitHook hook);
void NcLibNoteSynWait();
// Names the operation of the calling thread's synchronous waits while it lives.
class CNcSynWho {
public:
    explicit CNcSynWho(const char* who);
    ~CNcSynWho();
    CNcSynWho(const CNcSynWho&) = delete;
    CNcSynWho& operator=(const CNcSynWho&) = delete;

private:
    const char* m_pszOuter;
};

#endif
