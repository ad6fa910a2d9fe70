// The node table shared by the node layer's files.
#ifndef PLATFORM_OSP_NODE_TABLE_H
#define PLATFORM_OSP_NODE_TABLE_H

#include <mutex>
#include <vector>

#include "platform/osp/node_reader.h"
#include "platform/osp/osp_internal.h"

namespace osp {

struct TNodeEntry {
    u32 inUse = 0;
    u32 registered = 0;
    u32 peerIp = 0;
    SOCKHANDLE sock = -1;
    u16 cbApp[32] = {};
    u16 cbIns[32] = {};
    u8 cbNum = 0;
    u32 msgRecv = 0;
    u32 msgSend = 0;
    u16 hbInterval = 1;
    u16 hbTick = 0;
    u32 checkEnabled = 0;
    u32 echoAnswered = 0;
    u8 hbCount = 3;
    u8 missed = 0;
    COspMsgReader* reader = nullptr;  // receive state; owned by the entry
    u32 compress = 0;
    u32 maxSendTime = 0;
    u16 maxSendEvent = 0;
    u16 maxSendLen = 0;
    u32 serial = 0;    // new for every registration, so a socket number used again is told apart
    u32 rcvStart = 0;  // tick at which the message being received began to arrive, 0 between messages
};

struct CNodePool {
    std::recursive_mutex lock;      // the node lock
    std::vector<TNodeEntry> nodes;  // never resized after the first start   // index = node id - 1
    u32 lastId = 0;
    u32 lastSerial = 0;
    u32 discTotal = 0;
    u32 discByReason[5] = {};
    std::vector<SOCKHANDLE> toClose;  // sockets of deleted nodes, closed by the post daemon
    std::vector<SOCKHANDLE> sending;  // sockets being written to, kept open until released
    ~CNodePool() {
        for (auto& e : nodes) delete e.reader;
    }
};

CNodePool& Pool();

}  // namespace osp

#endif
