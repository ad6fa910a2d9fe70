// The client library's record-query results the playback page hands to its tab: the month
// list, a day's query answer and its record, alarm and tag batches, and the start of a
// record download.
#pragma once

#include "nvrlink/core/nclib_wm.h"

namespace rec_query_msgs {
constexpr unsigned kMonthListRes = WM_NCLIB30_GET_RECMONTHLIST_RES;
constexpr unsigned kDayQueryRes = WM_NCLIB30_QUERY_DVSEVENT_RES;
constexpr unsigned kDayRecordsNty = WM_NCLIB30_QUERY_DVSREC_NTY;
constexpr unsigned kDayAlarmsNty = WM_NCLIB30_QUERY_ALARM_NTY;
constexpr unsigned kDayTagsNty = WM_NCLIB30_QUERY_TAG_NTY;
constexpr unsigned kDownloadStartRes = WM_NCLIB30_NVR_BEG_LOA_REC_RES;
}  // namespace rec_query_msgs
