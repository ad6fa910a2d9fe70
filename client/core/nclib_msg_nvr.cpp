// NVR settings results: disks, partitions, SMART data and IP SAN to the disk windows, alarm
// pages to the alarm manager, and the NVR's restore, reboot, upgrade and ping.
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nclib_msg_handle.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr uint16_t kOk = 0;
constexpr uint16_t kTimeout = 1;
constexpr uint16_t kRefused = 51;
constexpr size_t kPartitionLen = 151;
constexpr size_t kAlarmEntryLen = 797;
constexpr size_t kAliasesLen = 20 * 41;

template <class T>
bool Open(T* w) {
    return w && IsWindow(w->Hwnd());
}

std::string ErrorText(uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); }
bool IsDiskNo(int n) { return n >= 1 && n <= 32; }

// The largest partition the NVR takes, by the limit class in its base configuration.
const char* CapacityLimit(uint8_t cls) {
    static const char* const kLimits[] = {"16TB", "512GB", "1TB", "2TB", "4TB", "8TB", "16TB"};
    return cls < 7 ? kLimits[cls] : "16TB";
}

}  // namespace

int CNclibMsgNVRHandle::RefreshDiskWnd(uint16_t ins) {
    INcDiskWnd* d = m_pMgmtWnds->DiskManager();
    if (Open(d)) d->ReloadDiskTable(ins, 0);
    return 0;
}

int CNclibMsgNVRHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pMainFrame) return 0;
    INcMainFrame& f = *m_pMainFrame;
    const uint16_t r = static_cast<uint16_t>(wParam & 0xFFFF);
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    INcMgmtWnds& w = *m_pMgmtWnds;
    INcDiskWnd* disk = w.DiskManager();
    const bool diskOpen = Open(disk);
    switch (msg) {
        case WM_NCLIB_GET_MVR_PAT_RES:
        case WM_NCLIB_NVR_PAT_CHA_NTY:
        case WM_NCLIB_GET_DISK_TAB_RES:
        case WM_NCLIB_MOD_DISK_TAB_NTY:
        case WM_NCLIB_NVR_PAT_INFO_CHA_NTY:
        case WM_NCLIB_MOD_DISK_INFO_NTY: return RefreshDiskWnd(ins);
        case WM_NCLIB_FOR_NVR_PAT_RES:
            if ((r == kRefused || r == kTimeout) && rec && IsDiskNo(LoadLe16(rec + 2)) && diskOpen)
                disk->OnFormatPartitionResult(ins, r == kRefused ? ErrorText(LoadLe16(rec)) : LangStr(9323), 0,
                                              LoadLe16(rec + 2));
            break;
        case WM_NCLIB_FOR_DISK_SUC_NTY:
            if (rec && diskOpen) {
                std::string text = LangStr(9324);
                uint8_t number = rec[0];
                // The NVR needs a moment before the new partition shows; the UI thread does not wait.
                f.Later(1000, [&w, ins, text, number] {
                    INcDiskWnd* d = w.DiskManager();
                    if (!Open(d)) return;
                    if (d->InsId() == ins) d->RefreshDisks();
                    NcLogDebug("partition format success message arrived\n");
                    d->OnFormatResult(ins, text, 1, number);
                });
            }
            break;
        case WM_NCLIB_FOR_DISK_FAIL_NTY:
            if (rec && diskOpen) disk->OnFormatResult(ins, ErrorText(LoadLe32(rec + kPartitionLen)), 0, rec[0]);
            break;
        case WM_NCLIB_CRE_DISK_PAR_RES:
            if (r == kTimeout && diskOpen) {
                disk->OnDiskTableRes(ins, LangStr(9323), 0, rec ? LoadLe32(rec) : 0);
            } else if (r == kRefused && rec) {
                uint16_t code = LoadLe16(rec);
                uint32_t value = LoadLe32(rec + 2);
                std::string text = ErrorText(code);
                if (code == 53004) {
                    uint8_t base[119] = {};
                    CNcLocalDataCenter* dc = f.DataCenter();
                    CNcNvrData* nvr = dc ? dc->GetNvrData(ins) : nullptr;
                    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
                    if (INVRDisp* nd = m ? m->GetNVRDisp() : nullptr) nd->GetSystemParam(0, base, sizeof base);
                    std::string format = text;
                    text.clear();
                    for (size_t i = 0; i < format.size(); ++i) {
                        if (format.compare(i, 2, "%s") == 0) {
                            text += CapacityLimit(base[118] & 0x0F);
                            ++i;
                        } else {
                            text += format[i];
                        }
                    }
                }
                if (diskOpen) disk->OnDiskTableRes(ins, " " + text, 0, value);
            }
            break;
        case WM_NCLIB_CRE_DISK_PAR_SUC_NTY:
            if (rec && diskOpen) disk->OnDiskTableRes(ins, LangStr(50911), 1, rec[0]);
            break;
        case WM_NCLIB_CRE_DISK_PAR_FAIL_NTY:
            if (rec && diskOpen)
                disk->OnDiskTableRes(ins, NcFormatLangText(TextNo(50910), {std::to_string(rec[0])}), 0, rec[0]);
            break;
        case WM_NCLIB_UNM_DISK_RES:
            if (!rec || !diskOpen) break;
            if (r == kRefused)
                disk->OnUnmountRes(ins, " " + ErrorText(LoadLe16(rec)), 0, LoadLe16(rec + 2));
            else if (r == kTimeout)
                disk->OnUnmountRes(ins, LangStr(9325), 0, LoadLe16(rec + 2));
            else if (r == kOk)
                disk->OnUnmountRes(ins, std::string(), 1, LoadLe16(rec + 2));
            break;
        case WM_NCLIB_GET_DISK_SMARTINFO_RES: {
            if (!rec || (r != kOk && r != kTimeout && r != kRefused)) break;
            uint8_t flag = 0, smart[75] = {}, extra[32] = {};
            int diskNo;
            if (r == kOk) {
                flag = rec[0];
                std::memcpy(smart, rec + 1, 75);
                std::memcpy(extra, rec + 76, 32);
                diskNo = LoadLe16(rec + 108);
            } else {
                diskNo = LoadLe16(rec + 2);
            }
            if (!IsDiskNo(diskNo)) break;
            INcDiskWnd* detail = w.DiskDetailWnd();
            if (diskOpen)
                disk->OnSmartInfo(ins, flag, smart, extra, diskNo);
            else if (Open(detail))
                detail->OnSmartInfoDetail(ins, flag, smart, extra, diskNo);
            break;
        }
        case WM_NCLIB_ACTIVE_WAIT_NTY:
            if (rec && diskOpen) {
                uint16_t len = LoadLe16(rec);
                if (len == kPartitionLen)
                    disk->OnActiveWaitPartition(ErrorText(r), rec + 2);
                else if (len == 1)
                    disk->OnActiveWaitValue(ErrorText(r), rec[2]);
            }
            break;
        case WM_NCLIB_DISK_INFO_REPEAT_NTY: f.OnDiskInfoRepeatNty(wParam); break;
        case WM_NCLIB_MODIFY_PARTITION_RES:
            if (!diskOpen) break;
            if (r == kOk && rec) {
                std::vector<uint8_t> copy(rec, rec + kPartitionLen);
                disk->OnModifyPartitionRes(wParam, LoadLe16(rec + kPartitionLen), 0, copy.data());
            } else if (r == kTimeout) {
                disk->OnModifyPartitionRes(wParam, static_cast<uint32_t>(lParam), 0, nullptr);
            } else if (r == kRefused && rec) {
                disk->OnModifyPartitionRes(wParam, LoadLe16(rec + 2), LoadLe16(rec), nullptr);
            }
            break;
        case WM_NCLIB_RAID_RECOVER_RES:
            if (diskOpen) disk->OnRaidRecoverRes(wParam, lParam);
            break;
        case WM_NCLIB_GET_TARGETPORTAL_LIST_RES:
        case WM_NCLIB_GET_TARGETS_LIST_RES:
            if (!diskOpen) break;
            if (r == kRefused || r == kTimeout) {
                disk->ShowIpSanTip(r == kRefused ? ErrorText(static_cast<uint32_t>(lParam)) : LangStr(9325));
                disk->SetIpSanWaiting(false);
            } else if (r == kOk && rec) {
                disk->SetIpSanWaiting(false);
                if (msg == WM_NCLIB_GET_TARGETPORTAL_LIST_RES)
                    disk->SetPortalList(ins, rec + 4, LoadLe32(rec));
                else
                    disk->SetTargetList(ins, rec + 4, LoadLe32(rec));
                if (disk->InsId() == ins) disk->RefreshIpSan();
            }
            break;
        case WM_NCLIB_REFRESH_TARGETPORTAL_LIST_RES:
        case WM_NCLIB_REFRESH_TARGETSTABLE_LIST_RES:
            if (diskOpen && (r == kRefused || r == kTimeout)) {
                disk->ShowIpSanTip(r == kRefused ? ErrorText(rec ? LoadLe16(rec) : 0) : LangStr(9325));
                disk->SetIpSanWaiting(false);
            }
            break;
        case WM_NCLIB_REFRESH_TARGETPORTAL_LIST_NTY:
        case WM_NCLIB_REFRESH_TARGETSTABLE_LIST_NTY:
            if (!diskOpen) break;
            disk->SetIpSanWaiting(false);
            if (msg == WM_NCLIB_REFRESH_TARGETPORTAL_LIST_NTY)
                disk->SetPortalList(ins, rec ? rec + 4 : nullptr, rec ? LoadLe32(rec) : 0);
            else
                disk->SetTargetList(ins, rec ? rec + 4 : nullptr, rec ? LoadLe32(rec) : 0);
            break;
        case WM_NCLIB_TARGET_LOGON_NTY:
        case WM_NCLIB_TARGET_LOGOUT_NTY:
            if (!diskOpen) break;
            disk->SetIpSanWaiting(false);
            disk->OnTargetLogon(wParam, lParam);
            break;
        case WM_NCLIB_PORTAL_CONNECT_NTY:
        case WM_NCLIB_PORTAL_DISCONNECT_NTY:
            if (!diskOpen) break;
            disk->SetIpSanWaiting(false);
            disk->OnPortalConnect(wParam, lParam);
            break;
        case WM_NCLIB_ALA_DAT_NTY: {
            INcAlarmManagerWnd* alarms = w.AlarmManager();
            if (!rec || !Open(alarms) || alarms->InsId() != ins) break;
            // The aliases follow every entry the NVR sent, the caller's value follows them;
            // only the lesser of count and total is shown.
            uint32_t count = LoadLe32(rec), total = LoadLe32(rec + 4);
            uint32_t m = count < total ? count : total;
            const uint8_t* entries = rec + 8;
            const uint8_t* aliases = entries + kAlarmEntryLen * count;
            uint16_t kind = LoadLe16(aliases + kAliasesLen);
            uint32_t n = m < 20 ? m : 20;
            if (kind == 1)
                alarms->SetCurrentAlarms(aliases, total, n, entries);
            else if (kind == 2)
                alarms->SetHistoryAlarms(aliases, total, n, entries);
            break;
        }
        case WM_NCLIB_ALL_ALARM_NTY: f.OnAllAlarmNty(wParam, lParam); break;
        case WM_NCLIB_REC_NVR_SET_NTY: f.OnRestoreNty(wParam); break;
        case WM_NCLIB_NC_REBOOT_NTY: f.OnNvrRebootNty(wParam); break;
        case WM_NCLIB30_SET_CUTLINE_NTY:
            if (INcLiveSink* live = NcLiveSinkSlot::Get()) live->MonitorWndsOnCutLineNty(wParam);
            break;
        case WM_NCLIB_NVRTONC_PING_NTY: {
            CNcLocalDataCenter* dc = f.DataCenter();
            CNcNvrData* nvr = dc ? dc->GetNvrData(ins) : nullptr;
            if (nvr && nvr->GetManagerDisp()) f.PingNvr(ins);
            break;
        }
        case WM_NCLIB_UPDATE_HISI_UPLOAD_NTY: {
            CNcLocalDataCenter* dc = f.DataCenter();
            CNcNvrData* nvr = lParam && dc ? dc->GetNvrData(ins) : nullptr;
            if (!nvr) break;
            std::string tip = std::string(nvr->NvrName) + " " + LangStr(20300);
            f.ShowInfoTips(tip.substr(0, 499), true);
            f.MonitorWndsToggleNvrConnection(ins);
            break;
        }
        case WM_NCLIB_ONVIF_OPERATION_PROHIBITED_NTY:
            if (rec) {
                char addr[16];
                std::snprintf(addr, sizeof addr, "%d.%d.%d.%d", rec[4], rec[5], rec[6], rec[7]);
                f.ShowInfoTips(NcFormatLangText(TextNo(376), {addr}), true);
            }
            break;
        default: break;
    }
    return 0;
}
