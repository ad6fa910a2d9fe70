#include <cstdio>
#include <cstdlib>
#include <map>

#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

// Filled while the reply tables of the source files are constructed, before main.
std::map<uint16_t, TSimHandler>& Rows() {
    static std::map<uint16_t, TSimHandler> rows;
    return rows;
}

}  // namespace

CSimReplyTable::CSimReplyTable(std::initializer_list<TSimReplyRow> rows) {
    for (const TSimReplyRow& row : rows) {
        if (!Rows().emplace(row.wEvent, row.fnHandler).second) {
            // Two tables answering one request would depend on the order of construction.
            fprintf(stderr, "nvrsim: request event %u stands in two reply tables\n", (unsigned)row.wEvent);
            abort();
        }
    }
}

TSimHandler FindTableHandler(uint16_t requestEvent) {
    auto it = Rows().find(requestEvent);
    return it == Rows().end() ? TSimHandler() : it->second;
}

TSimHandler ReplyWith(uint16_t replyEvent, std::vector<uint8_t> body) {
    return [replyEvent, body = std::move(body)](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, replyEvent, body.data(), (uint32_t)body.size(), r.wValue);
    };
}

TSimHandler ReplyEcho(uint16_t replyEvent) {
    return [replyEvent](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, replyEvent, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    };
}

}  // namespace nvrsim
