// The NVR's operation log: queries whose entries arrive as notifications, and deletes.
#ifndef NVRLINK_DISPATCH_LOG_DISP_H
#define NVRLINK_DISPATCH_LOG_DISP_H

#include "nvrlink/dispatch/disp_base.h"

class CLogDisp : public CDispBase<ILogDisp, CLogDisp> {
public:
    static constexpr uint32_t kQueryLen = 53;
    // The body length is a 16-bit value and a long message carries at most 32,744 bytes.
    static constexpr uint32_t kDelMax = NVRMSGEXT_MAX_BODY / 4;

    int QueryLog(const uint8_t query[53]) override;
    int DelLog(const uint32_t* values, uint32_t count) override;

    using Row = TDispEvDef<CLogDisp>;
    void OnQueryLogRsp(const Row& row, const TDispMsg& msg);
    void OnDelLogRsp(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();
};

#endif
