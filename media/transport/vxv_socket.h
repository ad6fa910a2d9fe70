// Media sockets: send sockets used on the caller's thread, receive sockets opened, served and
// closed by the library's receive task, and sockets of an external transport.
#pragma once

#include <memory>
#include <netinet/in.h>

#include <atomic>
#include <mutex>

#include "media/transport/medianet_types.h"
#include "media/transport/net_os.h"

typedef void (*PSOCKCALLBACK)(u8* pData, u32 dwLen, void* pContext);

constexpr u32 SOCK_FLAG_OWN = 0x1;
constexpr u32 SOCK_FLAG_EXT_PACKET = 0x2;
constexpr u32 SOCK_FLAG_EXT_COPY = 0xC;

enum : s32 { MEDIA_KIND_AUDIO = 1, MEDIA_KIND_VIDEO = 2, MEDIA_KIND_DATA = 3 };

class CVxvSocket {
public:
    CVxvSocket();
    virtual ~CVxvSocket();
    CVxvSocket(const CVxvSocket&) = delete;
    CVxvSocket& operator=(const CVxvSocket&) = delete;

    BOOL32 Create(s32 nSocketType, u16 wPort, u32 dwLocalAddr, u32 dwMultiAddr, BOOL32 bRcv, u32 dwFlag = SOCK_FLAG_OWN,
                  PEXTREGFUNC pfReg = nullptr, PEXTUNREGFUNC pfUnreg = nullptr);
    void Close(BOOL32 bNotify);
    u16 Send(const u8* pData, u32 dwLen, u32 dwDstAddr, u16 wDstPort);
    BOOL32 SetMCastOpt(u32 dwAddr, u32 dwGroup, BOOL32 bJoin);
    BOOL32 SetBroadcast();
    void SetCallBack(PSOCKCALLBACK pfCallback, void* pContext);
    void SetMediaKind(s32 nKind) { m_nMediaKind = nKind; }
    BOOL32 SetUserData(u32 dwLen, const u8* pData);
    void GetRawInfo(u32* pbRaw, u32* pdwRawAddr, u32* pdwRawPort) const;

    // The sender this receive socket accepts (address in network order, port in host order;
    // address 0 = any sender, port 0 = any port of that address). Set by the owner's thread, read by the receive task.
    void SetSender(u32 dwAddr, u16 wPort);
    bool AcceptsSender(u32 dwAddr, u16 wPort) const;
    // Datagrams the receive task dropped because another sender sent them.
    u32 ForeignDrops() const { return m_dwForeignDrops.load(std::memory_order_relaxed); }
    void CountForeignDrop() { m_dwForeignDrops.fetch_add(1, std::memory_order_relaxed); }

    bool IsOpen() const { return m_hSocket >= 0; }
    int Handle() const { return m_hSocket; }
    u16 Port() const { return m_wSocketPort; }
    u32 LocalAddr() const { return m_dwLocalAddr; }
    u32 MultiAddr() const { return m_dwMultiAddr; }
    s32 SndBufSize() const { return m_nSndBufSize; }
    s32 RcvBufSize() const { return m_nRcvBufSize; }

    // Used by the receive task.
    BOOL32 OpenRcv();
    void Deliver(u8* pData, u32 dwLen);
    void AckCreate(s32 nResult);
    void AckClose();
    void ForgetHandle() { m_hSocket = -1; }
    // A control message carries the socket to the receive task through the kernel; these
    // two order what the caller set up before the message before what the task reads after it.
    void HandToTask() { m_ctlHandoff.fetch_add(1, std::memory_order_release); }
    void TakeFromCaller() const { (void)m_ctlHandoff.load(std::memory_order_acquire); }
    // The number control messages name this socket by (never its address); 0 for none.
    u32 CtlHandle() const { return m_dwCtlHandle; }
    // The live socket of a control handle, nullptr when none has it.
    static CVxvSocket* FromCtlHandle(u32 dwHandle);

    // Input functions handed to an external transport's register function.
    static void ExtPacketInput(u8* pData, u32 dwLen, TExtEndPoint* ptDst, u32, u32, u32, void* pSocket);
    static void ExtCopyInput(u8* pData, u32 dwLen, TExtEndPoint* ptDst, u32, u32, u32, void* pSocket);

private:
    BOOL32 OpenSnd();
    void SetBufferSizes(bool bRcv);
    // Reports the failed step, closes the socket and returns 0.
    BOOL32 FailOpen(const char* pchStep);
    // Binds the socket to the address and the object's port; port 0 takes the one the system chose.
    BOOL32 BindDatagram(u32 dwAddr);
    u16 RawSend(int fd, const u8* pData, u32 dwLen, u32 dwSrc, u16 wSrcPort, u32 dwDst, u16 wDstPort, u8 byTos,
                u8 byTtl);

    int m_hSocket = -1;
    BOOL32 m_bJoined = 0;
    sockaddr_in m_tDstAddr{};
    u32 m_adwMcastIf[16]{};
    u16 m_wMcastIfNum = 0;
    mnos::Sem m_hCloseSem = nullptr;
    mnos::Sem m_hCreateSem = nullptr;
    s32 m_nCreateResult = 0;
    s32 m_nSocketType = 0;
    u16 m_wSocketPort = 0;
    u32 m_dwLocalAddr = 0;
    u32 m_dwMultiAddr = 0;
    BOOL32 m_bRcv = 0;
    PEXTREGFUNC m_pfReg = nullptr;
    PEXTUNREGFUNC m_pfUnreg = nullptr;
    PSOCKCALLBACK m_pfCallback = nullptr;
    void* m_pCallbackCtx = nullptr;
    s32 m_nSndBufSize = 0;
    s32 m_nRcvBufSize = 0;
    u32 m_bRaw = 0;
    u8 m_abyRawBuf[28 + 8192 + 12]{};
    s32 m_nMediaKind = MEDIA_KIND_AUDIO;
    u32 m_dwRawSrcAddr = 0;
    u16 m_wRawSrcPort = 0;
    u32 m_dwUserDataLen = 0;
    u8 m_abyUserData[MAX_USERDATA_LEN]{};
    u32 m_dwFlag = SOCK_FLAG_OWN;
    TExtEndPoint m_tExtEndPoint{};
    std::atomic<u32> m_ctlHandoff{0};
    u32 m_dwCtlHandle = 0;
    std::atomic<uint64_t> m_qwSender{0};  // address << 16 | port
    std::atomic<u32> m_dwForeignDrops{0};
    std::mutex m_sendLock;
};

// Builds a raw IPv4/UDP datagram (20-byte IP header, 8-byte UDP header, then the data) into
// out, which holds at least dwLen + 28 bytes; the UDP checksum follows the checksum switch.
// Returns the datagram's length, 0 when the data is longer than 8,192 bytes.
u32 BuildRawDatagram(u8* out, const u8* pData, u32 dwLen, u32 dwSrc, u16 wSrcPort, u32 dwDst, u16 wDstPort, u8 byTos,
                     u8 byTtl);

// Address classes (network order).
bool IsMulticastAddr(u32 dwAddr);
bool IsBroadcastAddr(u32 dwAddr);
bool IsUsableLocalAddr(u32 dwAddr);
u32 FirstLocalAddr();

// Control socket and the two tasks (started and stopped by the library start-up).
u16 OpenControlSocket();
void CloseControlSocket();
BOOL32 SendCtlMsg(u32 dwMode, CVxvSocket* pSocket);
void RcvDataTaskProc(void*);
void SndRtcpTaskProc(void*);
