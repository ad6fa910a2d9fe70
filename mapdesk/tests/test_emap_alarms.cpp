// The alarm store and the cells of the alarm list.
#include <gtest/gtest.h>

#include "mapdesk/app/emap_alarms.h"

namespace {

mapdesk::TEmapAlarm Alarm(int nvr, int type, int origin, int end, int detail = 0,
                          const char* start = "2026-12-30 10:00:00") {
    mapdesk::TEmapAlarm a;
    a.nNvrId = nvr;
    a.nType = type;
    a.nOrigin = origin;
    a.nEnd = end;
    a.nDetail = detail;
    a.strStart = start;
    return a;
}

TEST(EmapAlarmStore, StartsAndEndsAndTheSelectedAlarmKept) {
    mapdesk::CEmapAlarmStore store;
    EXPECT_FALSE(store.StoreAlarm(Alarm(0, 3, 0, 0)));
    EXPECT_TRUE(store.StoreAlarm(Alarm(2, 0, 1, 1)));  // an end without its start
    EXPECT_TRUE(store.Rows().empty());
    // Two starts of one alarm give two rows; one end removes the first.
    store.StoreAlarm(Alarm(2, 0, 1, 0, 0, "2026-12-30 10:00:01"));
    store.StoreAlarm(Alarm(2, 0, 1, 0, 0, "2026-12-30 10:00:02"));
    store.StoreAlarm(Alarm(1, 3, 0, 0, 0, "2026-12-30 10:00:03"));
    std::vector<mapdesk::TEmapListedAlarm> rows = store.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].alarm.nNvrId, 1);  // NVRs in ascending id
    EXPECT_EQ(rows[1].alarm.strStart, "2026-12-30 10:00:01");
    const uint64_t selected = rows[2].qwSerial;  // the operator's row 2
    store.StoreAlarm(Alarm(2, 0, 1, 1));
    store.StoreAlarm(Alarm(2, 0, 1, -1));  // a negative end flag changes nothing
    rows = store.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].alarm.strStart, "2026-12-30 10:00:02");
    // The selection follows its alarm to row 1 instead of staying on row 2.
    EXPECT_EQ(mapdesk::CEmapAlarmStore::RowOf(rows, selected), 1);
    store.RemoveNvr(2);
    rows = store.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(mapdesk::CEmapAlarmStore::RowOf(rows, selected), -1);
}

TEST(EmapAlarmCells, TimeTypeAndSourceOfEachKind) {
    mapdesk::TEmapAlarmNames names;
    names.nvrName = [](int nvr, std::string* name) {
        if (nvr != 1) return false;
        *name = "Depot";
        return true;
    };
    names.deviceName = [](int, int dev) { return dev == 2 ? std::string("Gate") : std::string(); };
    names.text = [](int n) { return "#" + std::to_string(n); };
    const struct {
        mapdesk::TEmapAlarm alarm;
        int column;
        const char* text;
    } cases[] = {
        {Alarm(1, 0, 2, 0, 0, "2026-12-30 10:11:12"), mapdesk::kColumnStart, "10:11:12"},
        {Alarm(1, 0, 2, 0, 0, "10:11:12"), mapdesk::kColumnStart, "10:11:12"},
        {Alarm(1, 0, 2, 0), mapdesk::kColumnType, "#56"},
        {Alarm(1, 14, 2, 0), mapdesk::kColumnType, "#70"},
        {Alarm(1, 306, 2, 0), mapdesk::kColumnType, "#71"},  // low 8 bits 50
        {Alarm(1, 60, 2, 0), mapdesk::kColumnType, "#81"},
        {Alarm(1, 15, 2, 0), mapdesk::kColumnType, "#82"},
        {Alarm(1, 0, 2, 0), mapdesk::kColumnSource, "NVR(Depot) Dvs(Gate)"},
        {Alarm(1, 0, 9, 0), mapdesk::kColumnSource, "NVR(Depot) Dvs(#83)"},
        {Alarm(1, 3, 0, 0, 0), mapdesk::kColumnSource, "NVR(Depot)-input1"},
        {Alarm(1, 6, 0, 0, 2), mapdesk::kColumnSource, "NVR( D: )"},
        {Alarm(1, 6, 0, 0, 0), mapdesk::kColumnSource, "NVR( Disk )"},
        {Alarm(1, 9, 0, 0, 0), mapdesk::kColumnSource, "NVR(Depot)-input"},  // no second field to format
        {Alarm(3, 0, 2, 0), mapdesk::kColumnSource, ""},                     // not logged in
        {Alarm(1, 0, 2, 0), 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapdesk::EmapAlarmCellText(c.alarm, c.column, names), c.text)
            << c.alarm.nType << "/" << c.alarm.nOrigin << " column " << c.column;
    // A long name is cut at the cell's buffer, on a character's boundary.
    names.nvrName = [](int, std::string* name) {
        *name = std::string(200, 'n') + "\xe9\x97\xa8";
        return true;
    };
    const std::string cut = mapdesk::EmapAlarmCellText(Alarm(1, 3, 0, 0), mapdesk::kColumnSource, names);
    EXPECT_LE(cut.size(), mapdesk::kShortCellMax);
    EXPECT_EQ(cut, "NVR(" + std::string(mapdesk::kShortCellMax - 4, 'n'));
}

}  // namespace
