// Time limits of the client library. The defaults are the product's; tests shorten them
// through NcLibSetTimings.
#ifndef NVRLINK_CORE_NCLIB_SETTINGS_H
#define NVRLINK_CORE_NCLIB_SETTINGS_H

#include <cstdint>

struct TNcLibTimings {
    uint32_t dwRspTimeoutMs = 120000;    // instance's response timer per request
    uint32_t dwWaitStepMs = 1000;        // requester's wait step
    uint32_t dwWaitSteps = 30;           // requester gives up after this many steps
    uint32_t dwSlotWaitSteps = 30;       // wait for a busy wait slot
    uint32_t dwReleaseWaitSteps = 3;     // reply side waits for a waiter
    uint32_t dwCheckMs = 15000;          // connection check after a node connect
    uint32_t dwCheckLongMs = 60000;      // ... after repeated failures
    uint32_t dwConnectRetryMs = 5000;    // re-arm of the connect event while a task runs
    uint32_t dwConnectTimeoutMs = 5000;  // TCP connect time-out
    uint16_t wHbInterval = 30;           // node heartbeat seconds
    uint8_t byHbCount = 5;
    uint32_t dwSyncRetryDelayMs = 1000;  // delay before re-sending a failed sync request
    uint32_t dwSyncAnswerMs = 5000;      // a sync request unanswered by then is sent again
                                         // (well inside the connection check after a connect)
    uint32_t dwNatTimerMs = 10000;       // period of the timed NAT detect passes
};

// Set from any thread while the library's tasks read them: both take a lock and copy.
void NcLibSetTimings(const TNcLibTimings& timings);
TNcLibTimings NcLibGetTimings();

#endif
