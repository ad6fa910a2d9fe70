/*
 * Works out where a pane's stream comes from and which local ports receive it, and tests whether a
 * local port can be bound. The source ports from PaneBackPorts have the type that TPaneRcvInput
 * carries into PaneRcvAddr.
 */
#include "client/liveview/pane_ports.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TPaneBackPorts PaneBackPorts(uint8_t traMode, uint16_t version, uint16_t conBase, uint8_t dev, uint8_t stream) {
    TPaneBackPorts p;
    if (traMode == 2) {
        // Only the stream counts here: stream 1 gives 60005 for video and 60007 for audio.
        p.wVideo = (uint16_t)(60001 + 4 * stream);
        p.wAudio = (uint16_t)(60003 + 4 * stream);
        return p;
    }
    // For device 3 and stream 1 the three rules give 51005, 51008 and conBase + 8.
    if (version < 5120)
        p.wVideo = (uint16_t)(50998 + 2 * dev + stream);
    else if (version < 7680)
        p.wVideo = (uint16_t)(50997 + 3 * dev + 2 * stream);
    else
        p.wVideo = (uint16_t)(conBase + 3 * dev + 2 * stream - 3);
    // Audio does not depend on the stream.
    p.wAudio = version < 7680 ? (uint16_t)(50998 + 3 * dev) : (uint16_t)(conBase + 3 * dev - 2);
    return p;
}

TMediaRcvAddr PaneRcvAddr(const TPaneRcvInput& in) {
    TMediaRcvAddr a{};
    a.tVideoRtp.wPort = in.wDstPort;
    a.tVideoRtcp.wPort = (uint16_t)(in.wDstPort + 1);
    a.tAudioRtp.wPort = (uint16_t)(in.wDstPort + 2);
    a.tAudioRtcp.wPort = (uint16_t)(in.wDstPort + 3);
    if (in.byTraMode == 1 || in.byTraMode == 2) {
        a.tVideoBack = {in.tBack.wVideo, in.dwBackIp};
        a.tAudioBack = {in.tBack.wAudio, in.dwBackIp};
    }
    if (in.tSocks.bUsed) {
        a.dwRelayMode = 1;
        a.wRelayVideoPort = in.tSocks.wVideoRelayPort;
        a.dwRelayIp = in.tSocks.dwProxyIp;
        a.wRelayAudioPort = in.tSocks.wAudioRelayPort;
    }
    // A relay takes precedence even over direct transfer, since the packets then arrive from the
    // proxy.
    a.dwSenderIp = in.tSocks.bUsed ? in.tSocks.dwProxyIp : in.byTraMode == 2 ? in.dwBackIp : in.dwNvrIp;
    return a;
}

int ProbeUdpPort(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    // Any bind failure counts as in use.
    int free = ::bind(fd, (sockaddr*)&sa, sizeof sa) == 0 ? 1 : 0;
    ::close(fd);
    return free;
}
