// Feeds arbitrary NVR content to the SDK's readers of NVR replies. The first byte selects
// the reader, the rest is the record as the client library hands it on: a search page of
// records, alarms or tags (filed into an NVR's result lists, which persist across inputs so
// that pages of any first index pile up), a GPS report of a front-end device, or a page of
// the alarm query.
#include <cstddef>
#include <cstdint>

#include "sdk/nvr_data.h"
#include "sdk/source/gps_report.h"
#include "sdk/source/record_query_page.h"
#include "sdk/source/task_srv_alarm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static recsdk::CNvrData nvr(1);
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    data++;
    size--;
    if (selector < 3) {
        const recsdk::EQueryList list = static_cast<recsdk::EQueryList>(selector);
        recsdk::TQueryPage page;
        if (recsdk::ParseQueryPage(list, data, size, &page)) recsdk::StoreQueryPage(list, page, &nvr);
        if (nvr.m_vecRecordItems.size() > 4096) nvr.ClearRecordLists();
    } else if (selector == 3) {
        NORV_RECSDK::TSDK_DevGpsParams gps;
        recsdk::GpsParamsFromNvr(data, size, &gps);
    } else if (selector == 4) {
        recsdk::TTaskRequest req{};
        recsdk::CTaskQueryAlarmData task(req);
        task.SetState(recsdk::TASK_SENT);
        recsdk::TNclibResult rec{};
        rec.wMsgCode = 5186;  // the alarm page
        rec.dwValue = reinterpret_cast<uintptr_t>(data);
        rec.wLength = static_cast<uint16_t>(size > 65535 ? 65535 : size);
        task.OnMessage(rec);
    }
    return 0;
}
