// Row builders of the front-end device dispatcher's tables.
#ifndef NVRLINK_DISPATCH_PU_DISP_ROWS_H
#define NVRLINK_DISPATCH_PU_DISP_ROWS_H

#include "nvrlink/dispatch/disp_names.h"

#define PU_OP(name, mode, req, ack, nack)        \
    {                                            \
        name, DISP_OP_##mode, req, { ack, nack } \
    }
#define PU_POSTS(name, req)                \
    {                                      \
        name, DISP_OP_POSTS, req, { 0, 0 } \
    }
#define PU_PAIR(ack, nack, wm, fn) \
    {ack, DISP_EV_ACK, wm, &CPUDisp::fn}, { nack, DISP_EV_NACK, wm, &CPUDisp::fn }

#endif
