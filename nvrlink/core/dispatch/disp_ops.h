// Operation tables of the dispatch interfaces: for each operation of an interface, its
// position after the seven base operations, the request events it sends and how it waits
// for the reply. Generated at build time from tables/disp_ops.txt, so that a dispatcher
// can be checked against the table it implements.
#ifndef NVRLINK_CORE_DISP_OPS_H
#define NVRLINK_CORE_DISP_OPS_H

#include <cstdint>

#include "nvrlink/core/disp_op_ids.h"

enum EDispOpMode : uint8_t {
    DISP_OP_WAITS,    // blocks until the reply handler has filled the caller's buffer
    DISP_OP_TRACKED,  // awaited events registered; the reply reaches the windows
    DISP_OP_POSTS,    // sent without awaiting a reply
    DISP_OP_FLAG,     // waits when its flag argument is nonzero, otherwise posts
    DISP_OP_NONE,     // sends no request of its own
};

struct TDispOpRow {
    const char* pszIface;  // "IPUDisp", "INVRDisp", ...
    uint16_t wIndex;       // 1-based, after the seven base operations
    const char* pszOp;
    EDispOpId eId;
    EDispOpMode eMode;
    uint8_t byEventNum;   // 0 to 3 request events
    uint16_t awEvent[3];  // in the order the operation sends them
};

extern const TDispOpRow g_atDispOps[];
extern const unsigned g_atDispOpsCount;

// The row of an interface's operation, or null. Operation names repeat across interfaces
// (ScrambleUserPwd, Reserved1), so the interface is part of the key.
const TDispOpRow* NcLibFindDispOp(const char* iface, const char* op);
// Number of operations of an interface after the base operations (0 for an unknown name).
unsigned NcLibDispOpCount(const char* iface);
// Name of an operation id ("" for kOpNone or an id outside the tables).
const char* NcLibDispOpName(EDispOpId id);
// Id of an operation name, kOpNone for an unknown one (for tests and the debug shell).
EDispOpId NcLibDispOpId(const char* op);
// Text of a mode: "waits", "tracked", "posts", "flag" or "none".
const char* NcLibDispOpModeName(EDispOpMode mode);

#endif
