// CNVRAlarmManagerWnd: the alarm window of one connected NVR. Five panes behind mode tabs
// (service alarms with the alarm type chosen above them, system alarms, alarm inputs,
// current alarms, alarm history); rows and tabs that the NVR's model lacks are hidden. The
// window keeps only the NVR's instance number and asks its owner for the NVR at every use.
// The program has at most one alarm window; the client core hands it the NVR's alarm pages.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/core/nc_nvr_gone.h"
#include "client/core/nclib_msg_handle.h"
#include "client/uikit/lang_str.h"
#include "client/core/nvr_asker.h"
#include "client/core/nclib_msg_record.h"
#include "client/nvrmgmt/alarm/nvr_alarm_cfg.h"
#include "client/nvrmgmt/alarm/nvr_alarm_env.h"
#include "client/nvrmgmt/alarm/nvr_alarm_models.h"
#include "client/nvrmgmt/alarm/nvr_alarm_rec_play_wnd.h"
#include "client/nvrmgmt/alarm/nvr_alarm_save_worker.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/dialog_base.h"

class INVRDisp;
class CNVRAlarmManagerWnd;

// What the alarm window asks of its opener.
struct TNvrAlarmEnv {
    // The NVR of the instance number: model and version (bFound false when it is not known).
    std::function<TAlarmNvrModel(uint8_t insId)> model;
    // The NVR's request dispatcher, null while it is not connected.
    std::function<INVRDisp*(uint8_t insId)> nvrDisp;
    // The NVR's camera channels, in the order of their numbers, and its decoders.
    std::function<std::vector<TAlarmChannel>(uint8_t insId)> channels;
    std::function<std::vector<TAlarmDecoder>(uint8_t insId)> decoders;
    // The decoder channels (TV-wall outputs) by number, and the name of one ("" when the NVR
    // does not know it).
    std::function<std::vector<TAlarmChannel>(uint8_t insId)> decoderChannels;
    std::function<std::string(uint8_t insId, uint8_t decDev, uint8_t decChn)> decoderChannelName;
    // The NVR's time zone (hours) and the name of one of its front-end devices.
    std::function<int(uint8_t insId)> timeZone;
    std::function<std::string(uint8_t insId, uint8_t devId)> deviceName;
    std::function<int(uint8_t insId, uint8_t devId)> alarmInputs;
    // The main window is disabled while a save runs.
    std::function<void(bool enable)> enableMain;
    // The window is going; the opener forgets its pointer.
    std::function<void(CNVRAlarmManagerWnd*)> closed;
    // What the alarm record play window asks of the playback tab (unset: no playing).
    std::function<TNvrAlarmRecPlayEnv()> recPlay;
};

class CNVRAlarmManagerWnd : public CDialogBase, public INcAlarmManagerWnd, public INcRecAlarmWnd {
public:
    // The mode tabs and the alarm types of the type combo.
    static constexpr int kAlarmTypeMd = 0, kAlarmTypeAi = 1, kAlarmTypeVl = 2;
    static constexpr int kBaseAlarmTypes = 3, kAllAlarmTypes = 16;
    static constexpr size_t kPageRows = 20, kAlarmRecordLen = 797, kAliasLen = 41;
    // Control timers: the service tip, the history tip and the save wait.
    static constexpr UINT kTimerServiceTip = 22, kTimerHistoryTip = 23, kTimerSaveWait = 24;
    static constexpr UINT kTipMs = 5000, kSaveWaitMs = 100;
    // Posted by the save worker to the window when its pass has ended.
    static constexpr UINT kMsgSaveDone = WM_USER + 0x5A1;

    explicit CNVRAlarmManagerWnd(TNvrAlarmEnv env);
    ~CNVRAlarmManagerWnd() override;

    const char* GetWindowClassName() const override { return "NVRAlarmManagerWnd"; }
    LPCSTR GetSkinFile() override { return "NVRAlarmManagerWnd.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    // A new language: what the window wrote itself is written again in it, keeping what the
    // operator chose (the shown page, source, day and input, the history's filters).
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // The skin's balloons ("AnimateEditUI").
    CControlUI* CreateControl(const char* pstrClass) override;

    // INcAlarmManagerWnd: the pages of current and history alarms the NVR answered.
    HWND Hwnd() override { return m_hWnd; }
    uint16_t InsId() override { return m_byNvrInsId; }
    void SetCurrentAlarms(const uint8_t* aliases, uint32_t total, uint32_t n, const uint8_t* entries) override;
    void SetHistoryAlarms(const uint8_t* aliases, uint32_t total, uint32_t n, const uint8_t* entries) override;

    void OnCloseBtn();
    void CloseForNvr(uint8_t insId);
    void CloseForNvrStopSave(uint8_t insId);

    void ShowServicePane();
    void ShowSystemPane();
    void ShowInputPane();
    void ShowCurrentPane();
    void ShowHistoryPane();
    void ShowMdSettings();
    void ShowAiSettings();
    void ShowVlSettings();
    void FillAlarmTypeCombo();
    void OnTimerNotify(TNotifyUI& msg);
    // A tip line of the service or history pane: red with the alarm icon for an error, black
    // with the information icon otherwise; an empty text clears it. A text stays 5 s.
    void ShowServiceTip(uint8_t insId, const std::string& text, bool error);
    void ShowHistoryTip(const std::string& text, bool error);
    // The history row's alarm in the record play window (one, kept hidden between uses).
    void PlayHisAlarmRecord(UINT_PTR tag);
    // INcRecAlarmWnd: the playback tab's alarm pane reports to the play window through
    // these; the alarm's start and its end with the recording tail bound what it plays.
    void UpdateRecPlayWnd() override;
    void UpdateRecPlayProgress() override;
    void ShowRecPlayTip(const std::string& text, int show) override;
    uint32_t AlarmStart() override;
    uint32_t AlarmEndWithTail() override;
    CNVRAlarmRecPlayWnd* m_pRecPlayWnd = nullptr;

    // The service-alarm pages (md and the further kinds on the md controls).
    void BuildMdPage(int wantedSrc, int day);
    void SelectMdSource(int wantedSrc, int day);
    void ShowScheduleDay(int day);
    // The alarm-input page: the NVR (unless its model has no alarm inputs) and the cameras as
    // sources, the inputs of the chosen source; `keepInputs` keeps the input list.
    void BuildAiPage(int wantedSrc, int day, int wantedInput, bool keepInputs);
    // The video-loss page: one set of the NVR's actions per camera, no schedule.
    void BuildVlPage(int wantedSrc);
    TSrvAlarmCfgVl* CurrentVlCfg();
    // The time-slot check of the shown day; false (its tip shown) when a slot ends before
    // it starts or two slots overlap.
    bool CheckTimeSlots();
    // The cached setting of the shown page, null when the NVR did not answer.
    TSrvAlarmCfg* CurrentCfg();
    // The service-alarm settings are read of the NVR away from the window thread: the keys
    // not held yet are read one after the other, then `then` runs on the window thread with
    // what came in the cache (at once when every key is held). While reads are out the busy
    // sign shows and the service pane takes no edit and no save; a key the NVR did not
    // answer is told by the pane's tip and stays out of the cache.
    struct TCfgKey {
        int kind = 0;
        uint8_t src = 0, input = 0;
    };
    void ReadCfgsThen(const std::vector<TCfgKey>& keys, std::function<void()> then);
    bool Loading() const { return m_nReadsOut > 0 || m_nPaneReadsOut > 0; }
    // A read (or, `saving`, a save) of the system or alarm-input pane: `read` runs away from
    // the window thread, `take` on it; the pane takes no input meanwhile and the busy sign
    // says which of the two waits.
    void ReadPane(const char* pane, std::function<void()> read, std::function<void()> take, bool saving = false);
    void ShowLoadState();
    // The cached setting of a kind, source and input (null when not read).
    TSrvAlarmCfg* HeldCfg(int kind, uint8_t src, uint8_t input);
    // Asks for the shown page's setting when it is not held and no answer is being taken:
    // true when a read went out, and `again` shows the page once it has come.
    bool ReadShownCfg(const TCfgKey& key, std::function<void()> again);
    // The linkage list of the motion or alarm-input page: what the shown day's slots trigger,
    // on the NVR and on every camera entered in one of them.
    void RefreshLinkageList();
    // The name of the decoder channel a TV-wall action shows its camera on.
    std::string DecoderChannelName(uint8_t decDev, uint8_t decChn) const;
    // Copying on the motion page (which also edits the further kinds): the linked device's
    // actions in the shown day's slots to another device or every device, and the shown day
    // to the days of another source or of every source.
    void FillMdCopyCombos();
    void CopyMdDevActions();
    void CopyAiDevActions();
    void CopyVlDevActions();
    void OnMdCopyToAll();
    // A source's setting of a kind to copy into: the cached one, else the NVR's, else a new
    // empty one (kept, marked modified).
    TSrvAlarmCfg* CopyTarget(int kind, uint8_t src, uint8_t input);
    // Copying on the alarm-input page: the shown day to an input (or every input) of the NVR
    // or of a camera, or of all of them; the input combo follows the chosen source.
    void FillAiCopyCombos();
    void FillAiCopyToInputCombo();
    void OnAiCopyToAll();
    // The inputs of a source a copy writes (every one for input -1).
    std::vector<TCfgKey> AiCopyTargets(uint8_t src, int input);
    // Copying on the video-loss page: the shown camera's setting to another or every camera.
    void FillVlCopyCombo();
    void OnVlCopyToAll();
    // A camera's cached video-loss setting (null when not read).
    TSrvAlarmCfgVl* HeldVlCfg(uint8_t src);
    // Saving: the wait control covers the window, then the worker sends what was edited.
    void ShowSaveWait();
    void StartSave();
    // The pass ended: "Saved.", or the settings the NVR did not take, or the face-match
    // settings dropped, in the service tip.
    void OnSaveDone(int refused, int failed);

    // The current and history lists, paged 20 alarms at a time by the NVR.
    void QueryCurAlarms();
    void QueryCurAlarmPage(int start);
    void CurAlarmFirstPage();
    void CurAlarmPrevPage();
    void CurAlarmNextPage();
    void CurAlarmLastPage();
    void RefreshCurAlarmList();
    void CloseCurAlarm(UINT_PTR tag);
    void QueryHisAlarms();
    void QueryHisAlarmPage(int start);
    void HisAlarmFirstPage();
    void HisAlarmPrevPage();
    void HisAlarmNextPage();
    void HisAlarmLastPage();
    void RefreshHisAlarmList();
    void InitHisAlarmPane();
    // The history's class, type and source items in the current language, in place.
    void ReTextHisCombos();
    // The history filters: class, type and source combos, read into the query fields.
    static constexpr unsigned kHisSrcAll = 1, kHisSrcNvr = 2, kHisSrcCameras = 4, kHisSrcOther = 8,
                              kHisSrcDecoders = 16;
    static constexpr unsigned kHisSrcEvery = kHisSrcAll | kHisSrcNvr | kHisSrcCameras | kHisSrcDecoders | kHisSrcOther;
    CComboUI* HisCombo(const char* name);
    int HisClass();
    void FillHisTypes(int kind);
    void FillHisSources(unsigned groups);
    void OnHisClassSelected();
    void OnHisTypeSelected();
    void ReadHisFilters();
    std::string GetAlarmSourceText(const uint8_t* alias, const uint8_t* alarm);
    std::string NvrTimeText(uint32_t t);
    int m_nHisQueryKind = -1, m_nHisQueryType = -1, m_nHisQuerySrc = -1;
    uint32_t m_dwHisQueryStart = 0, m_dwHisQueryEnd = 0;

    // The system pane: read once from the NVR, shown, and written back by its save, which
    // runs away from the window thread like the reads (the pane takes no input meanwhile)
    // and tells its end in a balloon above the save button. A snapshot-full limit outside
    // 1 to 255 is refused with a balloon at the edit and nothing is sent.
    void OnSystemPaneOpen();
    void ShowSystemAlarms();
    void SaveSystemAlarms();
    // The end of a save of the system or alarm-input pane: "Saved." above its save button
    // for 0, else the text of the NVR's result there.
    void ShowPaneSaveResult(const char* saveBtn, int rc);
    TSysMgrTips m_tSaveTips;
    // Ten 10-byte system-alarm entries (type, a word kept as received, flags) in the order of
    // their types, and the alarm-limit record whose third word is the snapshot-full limit.
    std::array<uint8_t, 100> m_atSysAlarm = [] {
        std::array<uint8_t, 100> a{};
        const uint8_t types[] = {4, 5, 6, 7, 8, 9, 10, 11, 15, 17};
        for (size_t i = 0; i < 10; ++i) a[i * 10] = types[i];
        return a;
    }();
    std::array<uint8_t, 12> m_tAlarmLimit{};
    bool m_bSysAlarmLoaded = false;

    // The alarm-input pane: read once, shown, and written back by its save (away from the
    // window thread, its end told as the system pane's).
    void OnInputPaneOpen();
    void ShowAlarmInputs();
    void SaveAlarmInputs();
    std::array<std::array<uint8_t, 145>, 18> m_atAlarmIn{};
    uint32_t m_dwAlarmInputMask = 0;
    bool m_bAlarmInputLoaded = false;

    // The feature tests of the window's NVR, asked afresh each time.
    TAlarmNvrModel Model() const;

    uint8_t m_byNvrInsId = 0;
    // Bit of alarm output n (index n - 1) and of linked camera action k.
    std::array<uint32_t, 10> m_adwOutputBit{1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    std::array<uint32_t, 14> m_adwActionBit{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 0, 4096, 8192};
    int m_nCurAlarmType = 0;
    int m_nCurSrcId = -1;
    int m_nCurDay = 0;
    int m_nCurSrcChn = 0;
    bool m_bHisPaneInit = false;
    // The shown pages of current and history alarms with their alias records.
    std::array<std::array<uint8_t, kAlarmRecordLen>, kPageRows> m_atCurAlarm{};
    std::array<std::array<uint8_t, kAliasLen>, kPageRows> m_atCurAlarmAlias{};
    int m_nCurAlarmCount = 0, m_nCurAlarmTotal = 0, m_nCurAlarmStart = 0;
    std::array<std::array<uint8_t, kAlarmRecordLen>, kPageRows> m_atHisAlarm{};
    std::array<std::array<uint8_t, kAliasLen>, kPageRows> m_atHisAlarmAlias{};
    int m_nHisAlarmCount = 0, m_nHisAlarmTotal = 0, m_nHisAlarmStart = 0;

    std::shared_ptr<TAlarmCfgStore> m_pStore = std::make_shared<TAlarmCfgStore>();
    std::unique_ptr<CAlarmSaveWorker> m_pSaveWorker;
    // The main window was disabled by a save whose end has not come: given back at that end,
    // or when the window goes first (an NVR that drops during the save closes it).
    bool m_bMainDisabled = false;
    void GiveBackMain();

protected:
    void OnNotify(TNotifyUI& msg) override;

private:
    void OnWindowInit();
    void OnListRowClick(TNotifyUI& msg, bool current);
    void OnSourceSelected(TNotifyUI& msg);
    void OnDayOption(int day);
    // A day option selected otherwise than by a click while the shown day's slots are bad
    // goes back to the shown day.
    void OnDaySelectChanged();
    // Selects without running the selection's handler.
    void SelectComboSilently(const char* name, int index);
    // The day option of the shown kind (md or ai names) for a day, and the selected one (-1).
    void SelectDayBox(int day);
    int SelectedDayBox();
    void OnSlotClick(int slot);
    void OnNvrActionClick(TNotifyUI& msg);
    void OnAliasChanged();
    void OnTimeChanged(TNotifyUI& msg);
    void ShowMdDay(TSrvAlarmCfg* cfg, int day);
    void ShowSourceCfg(TSrvAlarmCfg* cfg, int day);
    // The buzzer, e-mail and output boxes of one link block: `prefix` names the page's boxes,
    // `slot` the time slot; `enable`, when given, enables or disables them as well.
    void ShowLinkBoxes(const uint8_t* link, const std::string& prefix, int slot, const bool* enable);
    // The source combo's item for `wantedSrc` selected without its notification, and the shown
    // source taken from it; nothing when the combo has no items.
    void ChooseSource(CComboUI* combo, int wantedSrc);
    void OnInputSelected(TNotifyUI& msg);
    // The linked device of the shown page: 0 the NVR, a camera's device id (its channel in
    // *chn), -1 none; its panel, and the camera actions it edits.
    void FillLinkDevices();
    int LinkDevice(uint8_t* chn);
    void ShowOutputs(const std::string& prefix, int slots, bool show);
    void ShowLinkPanel();
    // The fixed height of the row that holds the named control.
    void SetRowHeight(const char* name, int height);
    // The chosen link item's tag (0 none), and choosing the item of a tag again.
    UINT_PTR LinkDeviceTag();
    void SelectLinkDeviceTag(UINT_PTR tag);
    // The TV-wall combo of a slot of the camera panel: the decoder channels, the entry's one
    // chosen; choosing one stores it in the linked camera's entry with the TV-wall action.
    void FillTvWallCombo(const std::string& name, const uint8_t* entry, bool enabled);
    void OnTvWallSelected(const std::string& name);
    // The select-all box of the shown page: every action of the link target in the day's
    // slots in use (the one linkage of video loss) on or off. The box is momentary: any
    // other edit of the page unchecks it.
    void OnSelectAll();
    void ClearSelectAll();
    // A slot's preset edit: its number, put back to 1 when it is not 1 to 255, and stored in
    // the linked camera's entry as it is typed.
    int ShownPreset(const std::string& edit);
    void OnPresetEdited(const std::string& name);
    // The camera panel's columns that depend on the NVR's model: auxiliary output, auxiliary
    // HDMI output, one screen and snapshot; `p` is the page's name prefix.
    void ShowCameraColumns(const std::string& p, int slots);
    void OnCameraActionClick(TNotifyUI& msg);
    void FillSourceCombo(bool withNvr);
    // "md" or "ai": the word the shown page's controls are named with.
    const char* PageWord() const { return m_nCurAlarmType == kAlarmTypeAi ? "ai" : "md"; }
    // The word in the names of the shown page's link controls: video loss has its own.
    const char* LinkWord() const { return m_nCurAlarmType == kAlarmTypeVl ? "vl" : PageWord(); }
    // The linkages the shown page edits (the shown day's four slots, or the one of a
    // video-loss setting) and its record's modified flag; empty without a record.
    struct TShownLinks {
        std::vector<uint8_t*> links;
        uint32_t* modified = nullptr;
    };
    TShownLinks ShownLinks();
    // The entry of the linked camera in the shown linkage of the slot `name` ends with, made
    // the camera's when it has none; null without one. `shown` takes the shown linkages.
    uint8_t* SlotCameraEntry(const std::string& name, TShownLinks* shown);
    // The linked device's actions in the shown linkages given to the device chosen in `combo`,
    // or to every device.
    void CopyLinkedDevActions(const char* combo);
    std::vector<std::unique_ptr<TSrvAlarmCfg>>* KindVector(int kind);
    void EndSaveWorker();
    void OnTypeSelected();
    void ArrangeCompactTabs();
    void HideSystemRows();
    void HideLedChecks();
    void ShowPane(const char* pane);
    void ShowTipLine(const char* name, UINT timer, const std::string& text, bool error);
    void HideBox(const char* name);
    void EndAndClose();

    TNvrAlarmEnv m_env;
    // The reads of service-alarm settings out, the pages shown (a read's page is shown again
    // only when none was shown since), and whether a read's answer is being taken.
    int m_nReadsOut = 0, m_nPageTurn = 0, m_nPaneReadsOut = 0, m_nPaneSavesOut = 0;
    bool m_bSysAlarmReading = false, m_bAlarmInputReading = false;
    bool m_bTakingRead = false;
    // Set while the window fills its controls, whose notifications are then no edits.
    bool m_bFilling = false;
    std::vector<std::string> m_dayNames;
    // The handlers find the window here from its start until its final message.
    NcAlarmManagerSlot::Registration m_alarmReg;
    // The connection of its NVR ends: its save ends and it closes.
    CNcNvrGoneHooks::Registration m_nvrGoneReg{[this](uint16_t ins) {
        if (::IsWindow(GetHWND())) CloseForNvrStopSave(uint8_t(ins));
    }};
    // Declared last: it ends first, so no answer reaches a window being taken apart.
    std::unique_ptr<CNvrAsker> m_pAsker;
};

// The fault of a day's time slots in a setting: 0 when every slot in use starts before it
// ends and no two slots in use overlap (touching ends count), else the text naming it
// (9335 a slot ends first, 9336 two slots overlap).
CTextNo AlarmDaySlotFault(const TSrvAlarmCfg& cfg, int day);
