// A second platform process for the two-process tests: it listens as a server node,
// prints its ports and answers the test's events until its standard input closes.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/osp/osp.h"

namespace {

enum : u16 {
    kEcho = 100,  // posts the body back as event 101
    kEchoed = 101,
    kSync = 102,        // replies "ack:" + body
    kBusy = 103,        // becomes busy
    kSleepReply = 104,  // sleeps the u32 body in ms, then replies "late"
    kSilence = 105,     // stops answering the heartbeat echoes of the sender's node
    kBigReply = 106,    // replies 2000 bytes of 'z'
};

class PeerIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        switch (m->event) {
            case kEcho: post(m->srcid, kEchoed, m->content, m->length, m->srcnode); break;
            case kSync: {
                std::string r = "ack:" + std::string(reinterpret_cast<char*>(m->content), m->length);
                reply(r.data(), static_cast<u16>(r.size()));
                break;
            }
            case kBusy: NextState(1); break;
            case kSleepReply: {
                u32 ms = 0;
                if (m->length >= 4) memcpy(&ms, m->content, 4);
                OspTaskDelay(ms);
                reply("late", 4);
                break;
            }
            case kSilence: OspDisableNodeCheck(m->srcnode); break;
            case kBigReply: {
                std::string z(2000, 'z');
                reply(z.data(), static_cast<u16>(z.size()));
                break;
            }
            default: break;
        }
    }
};
using PeerApp = zTemplate<PeerIns, 4, CAppNoData, 16>;

intptr_t TestCmd(intptr_t n, intptr_t text, intptr_t c, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                 intptr_t) {
    OspPrintf(1, 0, "testcmd n=%d s=%s c=%d\n", static_cast<int>(n), reinterpret_cast<const char*>(text),
              static_cast<int>(c));
    return n + 1;
}

}  // namespace

int main() {
    if (!OspInit(0, 0, "osp_peer", 64, 1024)) return 2;
    if (OspCreateTcpNode(0, 0, 1) < 0) return 3;
    static PeerApp* app = new PeerApp();  // lives as long as the process
    if (app->CreateApp("PeerApp", 60, 100, 500) != 0) return 4;
    app->SetInstAlias(2, "peer-two", 8);
    OspRegCommand("testcmd", TestCmd, "prints its number, text and character arguments");
    printf("PORT %u\n", OspGetServerPort());
    fflush(stdout);
    for (int i = 0; i < 100 && OspTelnetPort() == 0; i++) OspTaskDelay(20);
    printf("TELNET %u\n", OspTelnetPort());
    fflush(stdout);
    char buf[64];
    while (read(0, buf, sizeof buf) > 0) {
    }
    OspQuit();
    return 0;
}
