// The encoder library's shell commands and the status listing of encodershow.
#include <arpa/inet.h>

#include <cstdint>
#include <mutex>

#include "media/codec/av_capability_list.h"
#include "media/codec/encoder.h"
#include "media/codec/encoder_log.h"
#include "media/transport/medianet.h"
#include "platform/osp/osp.h"
#include "base/build_stamp.h"

namespace {

// Guards the pointer and, because encodershow keeps it locked while printing, the lifetime of the
// record behind it.
std::mutex g_shownLock;
// Borrowed from an encoder, never freed here; null when there is nothing to list.
const TEncoderStatus* g_ptShown = nullptr;

// Goes through "%s" so that a percent sign in the text is printed and not taken as a format.
void Say(const char* text) { OspPrintf(1, 0, "%s", text); }

// `buf` must hold INET_ADDRSTRLEN bytes. The result points either into it or to a literal, so it
// is valid only as long as the buffer is.
const char* Dotted(u32 dwAddr, char* buf) {
    in_addr a{};
    a.s_addr = dwAddr;  // network order
    return inet_ntop(AF_INET, &a, buf, INET_ADDRSTRLEN) ? buf : "0.0.0.0";
}

void PrintSession(const char* title, const TNetSession& s, const char* end) {
    // Two buffers, because both addresses are formatted before the single print call reads them.
    char rtp[INET_ADDRSTRLEN], rtcp[INET_ADDRSTRLEN];
    Say(title);
    OspPrintf(1, 0, "RTP: %s:%d,RTCP: %s:%d\n%s", Dotted(s.m_dwRTPAddr, rtp), s.m_wRTPPort,
              Dotted(s.m_dwRTCPAddr, rtcp), s.m_wRTCPPort, end);
}

// `countLine` is itself the format string and must contain exactly one %d; `noneLine` is printed
// as plain text.
void PrintSendParam(const TNetSndParam& p, const char* countLine, const char* noneLine) {
    // A count of 0 prints the count line with 0 and no sessions; 2 prints two local and remote
    // pairs, the local one being the same each time. From 6 upwards the count is not printed and
    // `noneLine` appears instead.
    if (p.m_byNum < 6) {
        OspPrintf(1, 0, countLine, int(p.m_byNum));
        for (u8 i = 0; i < p.m_byNum && i < MAX_NETSND_DEST_NUM; ++i) {
            PrintSession("         当地地址 ", p.m_tLocalNet, "");
            PrintSession("         远端地址 ", p.m_tRemoteNet[i], "\n");
        }
    } else {
        Say(noneLine);
    }
}

// Adapts a command to the ten-argument form that OspRegCommand is given. The target is a template
// argument, so each command gets its own plain function and needs no stored state. The arguments
// are ignored and the shell gets 0.
template <void (*F)()>
intptr_t NoArg(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    F();
    return 0;
}
// As NoArg, but the first argument is passed on, narrowed to 32 bits.
template <void (*F)(s32)>
intptr_t IntArg(intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    F(s32(a));
    return 0;
}
// Written out, as are SetTos and GetTos, because these commands hand their own result back to the
// shell, where the templates return 0.
intptr_t SetFType(intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
    return setftype(s32(a));
}
intptr_t SetTos(intptr_t a, intptr_t b, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                intptr_t) {
    return SetMediaTOS(s32(a), s32(b));
}
intptr_t GetTos(intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    return GetMediaTOS(s32(a));
}

}  // namespace

void EncoderSetShownStatus(const TEncoderStatus* ptStatus) {
    std::lock_guard<std::mutex> g(g_shownLock);
    g_ptShown = ptStatus;
}

void EncoderClearShownStatus(const TEncoderStatus* ptStatus) {
    std::lock_guard<std::mutex> g(g_shownLock);
    // Clears only its own record. With encoders A and then B created, ending A leaves B listed;
    // ending B first leaves nothing listed, as A is not put back.
    if (g_ptShown == ptStatus) g_ptShown = nullptr;
}

extern "C" {

void vxvencoderver() {
    OspPrintf(1, 0, " vxvencoder version: %s   ", "vxvencoder 40.00.01.01.060417");
    OspPrintf(1, 0, " compile time: %s,%s \n", BuildStampTime(), BuildStampDate());
    vxvmedianetver();
}

void vxvencoderhelp() {
    vxvencoderver();
    Say("encodershow() -- 查询编码器状态的全局函数\n");
    Say("checkaudin()  -- 音频采集能力\n");
}

void encodershow() {
    // Held to the end of the listing: an encoder being destroyed waits in EncoderClearShownStatus
    // and cannot free the record while it is being read. Nothing called from here may take this
    // lock again, as it is not recursive.
    std::lock_guard<std::mutex> g(g_shownLock);
    const TEncoderStatus* s = g_ptShown;
    if (!s) {
        Say("     ***********无状态**************      \n");
        return;
    }
    Say("     ***********视频状态**************      \n");
    OspPrintf(1, 0, "     音频捕获:%d\n", int(s->m_bAudioCapStart));
    OspPrintf(1, 0, "     音频编码:%d\n", int(s->m_bAudioEncStart));
    OspPrintf(1, 0, "     音频发送:%d\n", int(s->m_bAudioSendStart));
    OspPrintf(1, 0, "     视频发送:%d\n", int(s->m_bVideoSendStart));
    OspPrintf(1, 0, "     视频捕获:%d\n", int(s->m_bVideoCapStart));
    OspPrintf(1, 0, "     视频编码:%d\n", int(s->m_bVideoEncStart));
    OspPrintf(1, 0, "     视频编码设置次数:%d\n", int(s->m_dwVideoEncSetCount));
    OspPrintf(1, 0, "     视频回调帧数:%d\n", int(s->m_dwVideoCallbackFrames));
    OspPrintf(1, 0, "     视频预览帧数:%d\n", int(s->m_dwVideoPreviewFrames));
    OspPrintf(1, 0, "     视频长度:%d\n", int(s->m_dwVideoFrameLen));
    Say("     ***********编码参数**************      \n");
    OspPrintf(1, 0, "视频编码方式:%d\n", int(s->m_byVideoEncType));
    OspPrintf(1, 0, "     发送带宽:%d\n", int(s->m_dwVideoSendBand));
    Say("     ***********发送参数**************      \n");
    PrintSendParam(s->m_tAudioSendParam, "     音频目的地址数:%d\n", "     音频目标地址没有设置\n");
    PrintSendParam(s->m_tVideoSendParam, "     视频目的地址数:%d\n", "     视频目标地址没有设置\n");
}

void checkaudin() {
    CAVCapCheck check;
    if (check.CheckAudioIn())
        Say("音频采集能力 Ok\t 1\n");
    else
        Say("音频采集能力 false   1\n");
}

s32 setftype(s32 n) {
    // Other values leave the setting unchanged. The argument is returned either way, so
    // setftype(4) yields 4 without having set anything.
    if (n == 3 || n == 5 || n == 7) g_nEncFrameType = n;
    return n;
}

void encopen(s32 n) { g_nEncVideoEncOn = n; }
void preopen(s32 n) { g_nEncPreviewOn = n; }
void enclogon(s32 nLevel) { g_nEncLogLevel = nLevel; }
// Same effect as enclogon(0).
void enclogoff() { g_nEncLogLevel = 0; }
s32 SetMediaTOS(s32 nTOS, s32 nType) { return vxvSetMediaTOS(nTOS, nType); }
s32 GetMediaTOS(s32 nType) { return vxvGetMediaTOS(nType); }

}  // extern "C"

void EncoderRegisterCommands() {
    // Every encoder's constructor comes here, so the flag keeps the commands from being registered
    // again; constructors running at the same time wait until the first has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        OspRegCommand("vxvencoderver", &NoArg<vxvencoderver>, "vxvencoderver()");
        OspRegCommand("vxvencoderhelp", &NoArg<vxvencoderhelp>, "vxvencoderhelp()");
        OspRegCommand("encodershow", &NoArg<encodershow>, "encodershow()");
        OspRegCommand("checkaudin", &NoArg<checkaudin>, "checkaudin()");
        OspRegCommand("setftype", &SetFType, "setftype(n: 3, 5 or 7)");
        OspRegCommand("encopen", &IntArg<encopen>, "encopen(n)");
        OspRegCommand("preopen", &IntArg<preopen>, "preopen(n)");
        OspRegCommand("enclogon", &IntArg<enclogon>, "enclogon(level)");
        OspRegCommand("enclogoff", &NoArg<enclogoff>, "enclogoff()");
        OspRegCommand("SetMediaTOS", &SetTos, "SetMediaTOS(TOS, media type)");
        OspRegCommand("GetMediaTOS", &GetTos, "GetMediaTOS(media type)");
    });
}
