// The TV wall of one NVR: switching one wall output, fetching the style set in its parts,
// loading, stopping, saving and changing styles (with the record of panes the NVR refused),
// the run state, channel and project cycle plans, and a channel shown on one pane.
#ifndef NVRLINK_DISPATCH_TV_DISP_H
#define NVRLINK_DISPATCH_TV_DISP_H

#include <mutex>
#include <vector>

#include "nvrlink/core/data/nc_output_data.h"
#include "nvrlink/dispatch/disp_base.h"

class CTVDisp : public CDispBase<ITVDisp, CTVDisp> {
public:
    static constexpr uint32_t kStyles = 16;
    static constexpr uint32_t kStyleBody40 = NCLIB_TWSTYLE_LEN + NCLIB_TWPANE_LEN + NCLIB_TWDETAIL_LEN;  // 12,074

    int StartTwSwitch(const uint8_t rec[36]) override;
    int StopTwSwitch(const uint8_t rec[36]) override;
    int GetTvWallStyleSet() override;
    int GetTvWallStyleSet40() override;
    int SaveTvWallStyle40(const uint8_t* style, const uint8_t* panes, const uint8_t* details) override;
    int GetTvWallStatus() override;
    int LoadTvWallScheme16(const uint8_t rec[618]) override;
    int LoadTvWallScheme(const uint8_t rec[2346]) override;
    int StopTvWallScheme() override;
    int SaveTvWallStyle16(const uint8_t rec[618]) override;
    int SaveTvWallStyle(const uint8_t rec[2346]) override;
    int ChangeTvWallChn(const uint8_t* style, const uint8_t* panes, const uint8_t* details) override;
    int GetTwChnCyclePlan() override;
    int CtrlTwChnCyclePlan(const uint8_t plan[1323], uint8_t control) override;
    int SaveTwChnCyclePlan(const uint8_t plan[1323]) override;
    int SetTvWallPaneChn(uint8_t pane, uint8_t chnNo) override;
    int CtrlTwProjCyclePlan40(const uint8_t plan[85], uint8_t control) override;
    int GetTwProjCyclePlan40() override;
    int SaveTvWallProCyclePlan40(uint8_t plan[85]) override;
    int GetTvWallState(uint8_t out[2666]) override;

    // The NVR's refusal of a style, plan or channel change its decoders cannot show.
    static constexpr uint16_t kCapacityRefused = 55309;
    static constexpr uint32_t kSchemeLen = 2666;  // a style with its per-pane extras

    using Row = TDispEvDef<CTVDisp>;
    void OnGetAllTvStaticProject(const Row& row, const TDispMsg& msg);
    void OnGetTvWallStyleSet40Rsp(const Row& row, const TDispMsg& msg);
    void OnSaveTvWallStyle40Rsp(const Row& row, const TDispMsg& msg);
    void OnTvWallStatusRsp(const Row& row, const TDispMsg& msg);
    void OnLoadTvWallSchemeRsp(const Row& row, const TDispMsg& msg);
    void OnStopTvWallSchemeRsp(const Row& row, const TDispMsg& msg);
    void OnSaveTvWallStyleRsp(const Row& row, const TDispMsg& msg);
    void OnChangeTvWallChnRsp(const Row& row, const TDispMsg& msg);
    void OnLoginAuthStatusNty(const Row& row, const TDispMsg& msg);
    void OnGetTwChnCyclePlanRsp(const Row& row, const TDispMsg& msg);
    void OnCtrlTwChnCyclePlanRsp(const Row& row, const TDispMsg& msg);
    void OnSaveTwChnCyclePlanRsp(const Row& row, const TDispMsg& msg);
    void OnCtrlTwProjCyclePlan40Rsp(const Row& row, const TDispMsg& msg);
    void OnGetTwProjCyclePlan40Rsp(const Row& row, const TDispMsg& msg);
    void OnSaveTvWallProCyclePlan40Rsp(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();

private:
    // Parts of the generation-40 style set until part 16 hands them to the cache; a part
    // is placed only when it carries a whole style.
    std::vector<uint8_t> m_vStyles = std::vector<uint8_t>(kStyles * NCLIB_TWSTYLE_LEN);
    std::vector<uint8_t> m_vPanes = std::vector<uint8_t>(kStyles * NCLIB_TWPANE_LEN);
    std::vector<uint8_t> m_vDetails = std::vector<uint8_t>(kStyles * NCLIB_TWDETAIL_LEN);
    uint32_t m_dwPartsSeen = 0;  // one bit per placed part

    // A synchronous request with the begin and end lines of the wall's waits.
    int SyncTv(EDispOpId op, const void* body, uint32_t len, void* out = nullptr, uint32_t outSize = 0);
    // Release with `result` and the wall's release line.
    void Release(uint16_t result);
    // ACK 0, NACK the NVR's code (keeping a refusal record of `refusalLen` bytes at `at`),
    // time-out 1; each releases. `failText` is logged with the code on a NACK.
    void SyncOutcome(const Row& row, const TDispMsg& msg, uint32_t refusalLen, uint32_t at, const char* failText);
    void ClearRefusal();
    // The generation-40 body of a style record and its two per-pane tables.
    static std::vector<uint8_t> StyleBody40(const uint8_t* style, const uint8_t* panes, const uint8_t* details);
    // A 1,323-byte plan in the form the NVR takes (683 bytes below version 12820).
    std::vector<uint8_t> PlanBody(const uint8_t* plan) const;
    bool OldPlans() const;

    // The refusal record of the last capacity refusal and whether it holds one.
    std::mutex m_errMutex;
    std::vector<uint8_t> m_tErrScheme = std::vector<uint8_t>(kSchemeLen);
    uint8_t m_bErrScheme = 0;
};

#endif
