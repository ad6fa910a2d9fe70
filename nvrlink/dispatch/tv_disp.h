// The TV wall of one NVR: switching one wall output, fetching the style set in its parts
// and saving a style of generation 40.
#ifndef NVRLINK_DISPATCH_TV_DISP_H
#define NVRLINK_DISPATCH_TV_DISP_H

#include <vector>

#include "nvrlink/core/nc_output_data.h"
#include "nvrlink/dispatch/disp_base.h"

class CTVDisp : public CDispBase<ITVDisp, CTVDisp> {
public:
    static constexpr uint32_t kStyles = 16;
    static constexpr uint32_t kStyleBody40 = NCLIB_TWSTYLE_LEN + NCLIB_TWPANE_LEN + NCLIB_TWDETAIL_LEN;   // 12,074

    int StartTwSwitch(const uint8_t rec[36]) override;
    int StopTwSwitch(const uint8_t rec[36]) override;
    int GetTvWallStyleSet() override;
    int GetTvWallStyleSet40() override;
    int SaveTvWallStyle40(const uint8_t* style, const uint8_t* panes, const uint8_t* details) override;

    using Row = TDispEvDef<CTVDisp>;
    void OnGetAllTvStaticProject(const Row& row, const TDispMsg& msg);
    void OnGetTvWallStyleSet40Rsp(const Row& row, const TDispMsg& msg);
    void OnSaveTvWallStyle40Rsp(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();

private:
    // Parts of the generation-40 style set until part 16 hands them to the cache; a part
    // is placed only when it carries a whole style.
    std::vector<uint8_t> m_vStyles = std::vector<uint8_t>(kStyles * NCLIB_TWSTYLE_LEN);
    std::vector<uint8_t> m_vPanes = std::vector<uint8_t>(kStyles * NCLIB_TWPANE_LEN);
    std::vector<uint8_t> m_vDetails = std::vector<uint8_t>(kStyles * NCLIB_TWDETAIL_LEN);
    uint32_t m_dwPartsSeen = 0;   // one bit per placed part
};

#endif
