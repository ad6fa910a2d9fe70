// Row builders of the front-end device dispatcher's tables.
#ifndef NVRLINK_DISPATCH_PU_DISP_ROWS_H
#define NVRLINK_DISPATCH_PU_DISP_ROWS_H

#include "nvrlink/dispatch/disp_names.h"

#define PU_PAIR(ack, nack, wm, fn) \
    {ack, DISP_EV_ACK, wm, &CPUDisp::fn}, { nack, DISP_EV_NACK, wm, &CPUDisp::fn }

#endif
