// Live view of one NVR (start, switch and stop of monitors, key frames, short playback,
// zoom) and the operations for the NVR's own video outputs: styles, channel switching,
// cycle plans, schemes and output status.
#ifndef NVRLINK_DISPATCH_VIDEO_DISP_H
#define NVRLINK_DISPATCH_VIDEO_DISP_H

#include <mutex>
#include <vector>

#include "nvrlink/dispatch/disp_base.h"

// A table the NVR hands over in four parts of 16 entries, with its part counter.
class CFourPartTable {
public:
    explicit CFourPartTable(uint32_t entry) : m_dwEntry(entry), m_vTable(64 * (size_t)entry) {}
    // Keeps part `part` (1 to 4). The fourth part is taken when the counter reaches 4
    // (`lastMayRepeat`: when it stands at 3 or 4, without advancing). False when the
    // fourth part is refused. `src`/`srcEntry` widen compact entries.
    bool Take(uint32_t part, const uint8_t* body, uint32_t len, uint32_t srcEntry, bool lastMayRepeat);
    uint8_t Counter() const { return m_byCounter; }
    uint8_t Byte(size_t off) const { return off < m_vTable.size() ? m_vTable[off] : 0; }

private:
    uint32_t m_dwEntry;
    uint8_t m_byCounter = 0;
    std::vector<uint8_t> m_vTable;
};

class CVideoDisp : public CDispBase<IVideoDisp, CVideoDisp> {
public:
    static constexpr uint32_t kMonitorExMax = 200;

    int SendKeyFrameCmd(const TNcChnEntry& chn) override;
    int StartMonitor(const TBrowseParam& view, uint16_t value) override;
    int StartMonitorEx(const TBrowseParam& view, const void* extra, uint32_t extraLen, uint16_t value) override;
    int StopMonitor(const TBrowseParam& view, uint16_t value) override;
    int SwitchMonitor(const TBrowseParam& view, uint16_t value) override;
    int ChangeMpuStyle(uint32_t style) override;
    int Start3mPlayBack(uint8_t chn, uint32_t value) override;
    int Stop3mPlayBack(uint8_t chn) override;
    int StartMpuChnSwitch(uint8_t b, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4) override;
    int StopMpuChnSwitch(uint8_t b, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4) override;
    int GetMpuCyclePlan(uint32_t kind) override;
    int GetMpuCyclePlanEx(uint32_t kind) override;
    int CtrlMpuCyclePlan(const TMpuCyclePlan& plan, uint8_t ctrl) override;
    int CtrlMpuCyclePlanEx(const TMpuCyclePlanExt& plan, uint8_t ctrl) override;
    int CtrlSecCyclePlan(const TMpuCyclePlanExt& plan, uint8_t b, uint32_t v) override;
    int AddMpuCyclePlan(const TMpuCyclePlan& plan) override;
    int AddMpuCyclePlanEx(const TMpuCyclePlanExt& plan) override;
    int SaveMpuCyclePlan(const TMpuCyclePlan& plan) override;
    int SaveMpuCyclePlanEx(const TMpuCyclePlanExt& plan) override;
    int ModifyMpuCyclePlan(const TMpuCyclePlan& plan) override;
    int ModifyMpuCyclePlanEx(const TMpuCyclePlanExt& plan) override;
    int DelMpuCyclePlan(const TMpuCyclePlan& plan) override;
    int DelMpuCyclePlanEx(const TMpuCyclePlanExt& plan) override;
    int GetMpuScheme() override;
    int GetMpuSchemeEx() override;
    int AddMpuScheme(const TMpuScheme& scheme) override;
    int LoadMpuScheme(const TMpuScheme& scheme) override;
    int DelMpuScheme(const TMpuScheme& scheme) override;
    int ModifyMpuScheme(const TMpuScheme& scheme) override;
    int SaveMpuScheme(const TMpuScheme& scheme) override;
    int GetMpuStatus() override;
    int FocusChannel(const TNcChnEntry& chn) override;
    int LockMpuStyle() override;
    int UnlockMpuStyle() override;
    int PicZoom40(const uint8_t zoom[21]) override;

    using Row = TDispEvDef<CVideoDisp>;
    void OnStartMonitorRsp(const Row& row, const TDispMsg& msg);
    void OnSwitchMonitorRsp(const Row& row, const TDispMsg& msg);
    void OnStopMonitorRsp(const Row& row, const TDispMsg& msg);
    void OnPostedRsp(const Row& row, const TDispMsg& msg);
    void OnSynRsp(const Row& row, const TDispMsg& msg);
    void OnChangeMpuStyleRsp(const Row& row, const TDispMsg& msg);
    void OnGetMpuCyclePlanRsp(const Row& row, const TDispMsg& msg);
    void OnAddMpuCyclePlanRsp(const Row& row, const TDispMsg& msg);
    void OnCyclePlanPart(const Row& row, const TDispMsg& msg);
    void OnGetMpuSchemeRsp(const Row& row, const TDispMsg& msg);
    void OnSchemePart(const Row& row, const TDispMsg& msg);
    void OnLoadMpuSchemeNty(const Row& row, const TDispMsg& msg);
    void OnSaveMpuSchemeRsp(const Row& row, const TDispMsg& msg);
    void OnGetMpuStatusRsp(const Row& row, const TDispMsg& msg);
    void OnRefreshSecStatusNty(const Row& row, const TDispMsg& msg);
    void OnPlainNty(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();

    // Four-part tables (cycle plans: get and changed; schemes: get and changed, short and
    // long forms), kept per dispatcher.
    enum ETable { TB_PLAN_GET, TB_PLAN_CHG, TB_SCH_GET, TB_SCH_GET_EXT, TB_SCH_CHG, TB_SCH_CHG_EXT, TB_COUNT };
    uint8_t TableCounter(ETable t);

private:
    int SchemeRequest(EDispOpId op, const TMpuScheme& scheme);
    bool ViewFiltered(const TDispMsg& msg, const char* what);
    uint32_t ResultLParam(const Row& row, const TDispMsg& msg);

    std::mutex m_tableMutex;
    CFourPartTable m_atTable[TB_COUNT] = {CFourPartTable(1382), CFourPartTable(1382), CFourPartTable(1155),
                                          CFourPartTable(1155), CFourPartTable(1155), CFourPartTable(1155)};
};

#endif
