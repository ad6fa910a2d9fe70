// The node-manager application "OspNodeMan" (id 122): answers heartbeat echoes, pings and
// the compression offer of peers, drives the node check every second and writes an
// hourly status report.
#include <cstring>
#include <ctime>

#include "platform/osp/osp_internal.h"
#include "base/build_stamp.h"

namespace osp {

namespace {

class CNodeManInstance : public CInstance {
public:
    u32 tickCount = 0;

    void InstanceEntry(CMessage* m) override {
        u32 node = m->srcnode;
        bool known = node >= 1 && node <= NodeCount();
        if (CurState() == 0) {
            if (m->event == OSP_POWERON) {
                tickCount = 0;
                NodeManResetCounters();
                SetTimer(1, 1000, 0);
                NextState(1);
            }
            return;
        }
        switch (m->event) {
            case 1:
                Tick();
                SetTimer(1, 1000, 0);
                break;
            case OSP_NETBRAECHO:
                if (known && NodeInUse(node) && NodeCheckEnabled(node))
                    post(MAKEIID(OSP_NODEMAN_APPID, 1), OSP_NETBRAECHOACK, nullptr, 0, node);
                break;
            case OSP_NETBRAECHOACK:
                if (known) NodeFlagEchoAnswered(node);
                break;
            case OSP_NETSTATEST: post(MAKEIID(OSP_NODEMAN_APPID, 1), OSP_NETSTATESTACK, nullptr, 0, node); break;
            case OSP_NETSTATESTACK: {
                u32 b[4];
                IpBytes(OspNodeLastIpGet(node), b);
                OspPrintf(1, 0, "Osp: received ping ack message from node %d (%u.%u.%u.%u)\n", node, b[0], b[1], b[2],
                          b[3]);
                break;
            }
            case OSP_COMPRESS_SUPPORT:
                if (known && NodeSetCompress(node)) {
                    post(MAKEIID(OSP_NODEMAN_APPID, 1), OSP_COMPRESS_SUPPORT, nullptr, 0, node);
                    OspLog(21, "OSP_COMPRESS_SUPPORT set to node %d\n", node);
                }
                break;
            default: break;
        }
    }

    void InstanceExit() override { KillTimer(1); }

private:
    void Tick() {
        if (++tickCount > 3600) {
            tickCount = 0;
            const char* stars = "\n*********************************************************************\n";
            OspLog(1, "%s", stars);
            time_t t = time(nullptr);
            char ct[64];
            ctime_r(&t, ct);
            OspLog(1, "Osp: current time and date:\t\t%s", ct);
            OspPrintf(1, 0, "Osp version: %s  compile time: %s %s\n", kVersion, BuildStampDate(), BuildStampTime());
            if (g_statusMsgOut) {
                OspSemCountShow();
                OspNodeShow();
                OspDispatchShow();
                OspAppShow();
                OspInstShowAll();
                OspTimerShow();
                OspLogShow();
            }
            OspLog(1, "%s", stars);
        }
        NodeCheck();
    }
};

using CNodeManApp = zTemplate<CNodeManInstance, 1, CAppNoData, 0>;
CNodeManApp* g_nodeMan = nullptr;

}  // namespace

BOOL32 NodePoolInit() {
    if (!g_nodeMan) g_nodeMan = new CNodeManApp();
    u32 depth = 2 * NodeCount() + 10;
    if (g_nodeMan->CreateApp("OspNodeMan", OSP_NODEMAN_APPID, 75, static_cast<u16>(depth > 65535 ? 65535 : depth),
                             204800) != 0) {
        OspLog(1, "Osp: create app OspNodeMan fail\n");
        return 0;
    }
    if (OspPost(MAKEIID(OSP_NODEMAN_APPID, 1), OSP_POWERON, nullptr, 0, 0, MAKEIID(0, CInstance::BY_ALIAS), 0, 2000)) {
        OspLog(1, "Osp: invoke OspNodeMan fail\n");
        return 0;
    }
    return 1;
}

}  // namespace osp
