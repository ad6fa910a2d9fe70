#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/tests/center_fixture.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

TNcAlarmRecord Alarm(uint8_t ins, uint8_t source, std::vector<std::pair<uint8_t, uint8_t>> links) {
    TNcAlarmRecord r{};
    r.abyData[10] = source;
    r.abyData[805] = ins;
    r.abyData[804] = static_cast<uint8_t>(links.size());
    for (size_t k = 0; k < links.size(); ++k) {
        r.abyData[806 + k] = links[k].first;
        r.abyData[934 + k] = links[k].second;
    }
    return r;
}

TEST_F(CenterTest, AlarmListKeepsOneRecordPerKey) {
    OpenAsAdmin();
    TNvrInfo n = Record("hall");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &n));
    EXPECT_FALSE(m_center->HasAlarmItems());
    TNcAlarmRecord a = Alarm(static_cast<uint8_t>(ins), 3, {{3, 0}});
    TNcAlarmRecord b = Alarm(static_cast<uint8_t>(ins), 0, {{4, 1}, {5, 2}});
    m_center->AddAlarmItem(&a, 7);
    m_center->AddAlarmItem(&b, 7);
    m_center->AddAlarmItem(nullptr, 8);
    TNcAlarmRecord got{};
    ASSERT_TRUE(m_center->FindAlarmItem(7, &got));
    EXPECT_EQ(got.LinkCount(), 2);
    EXPECT_FALSE(m_center->FindAlarmItem(8, &got));
    EXPECT_TRUE(m_center->IsDevInAlarm(ins, 5));
    EXPECT_FALSE(m_center->IsDevInAlarm(ins, 3));
    // The entry of a source device.
    TNcAlarmRecord c = Alarm(static_cast<uint8_t>(ins), 6, {});
    m_center->AddAlarmItem(&c, 9);
    ASSERT_TRUE(m_center->GetAlarmItem(ins, 6, &got));
    EXPECT_EQ(got.SourceDevId(), 6);
    EXPECT_FALSE(m_center->GetAlarmItem(ins, 5, &got));
    EXPECT_FALSE(m_center->GetAlarmItem(ins + 1, 6, &got));
    m_center->DelAlarmItem(9);
    // Not logged in: the NVR's alarms are not listed and are cleared; instance 0 stays.
    TNcAlarmRecord orphan = Alarm(0, 1, {});
    m_center->AddAlarmItem(&orphan, 9);
    std::vector<uint32_t> keys;
    m_center->GetAlarmItems(&keys);
    EXPECT_TRUE(keys.empty());
    m_center->ClearAlarmItems();
    EXPECT_FALSE(m_center->FindAlarmItem(7, &got));
    EXPECT_TRUE(m_center->FindAlarmItem(9, &got));
    EXPECT_EQ(m_center->DelAlarmItem(9), 0);
    EXPECT_FALSE(m_center->HasAlarmItems());
}

TEST_F(CenterTest, AlarmSchemeLayoutFollowsTheMonitorWindows) {
    OpenAsAdmin();
    m_center->m_atScheme[0].SchemeStyle = 31;
    m_center->m_atScheme[0].SchemeStyle5 = 24;
    m_center->m_atScheme[0].SchemeStyle6 = 19;
    struct TState {
        int windows = 2;
        bool stopped = false;
        std::vector<uint16_t> involved;
    } st;
    CNcLocalDataCenter::TMonitorHooks hooks;
    hooks.count = [](void* c) { return static_cast<TState*>(c)->windows; };
    hooks.stopAllBrowse = [](void* c) { static_cast<TState*>(c)->stopped = true; };
    hooks.applyAlarmView = [](void* c, const std::vector<uint16_t>& v) { static_cast<TState*>(c)->involved = v; };
    hooks.ctx = &st;
    m_center->SetMonitorHooks(hooks);
    TNcAlarmRecord a = Alarm(5, 0, {{1, 0}});  // an instance without NVR object: no panes
    m_center->AddAlarmItem(&a, 1);
    uint32_t keys[64] = {1};
    EXPECT_FALSE(m_center->ADFuncApplyAlarmScheme(nullptr));
    ASSERT_TRUE(m_center->ADFuncApplyAlarmScheme(keys));
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.involved, (std::vector<uint16_t>{5}));
    const TSchemeInfo* s = m_center->GetViewScheme(0);
    EXPECT_EQ(s->SchemeStyle, 16);   // S(1)
    EXPECT_EQ(s->SchemeStyle5, 24);  // kept
    EXPECT_EQ(s->SchemeStyle6, 0);
    EXPECT_EQ(s->atPane[0].byNvrId, 0);
}

TEST_F(CenterTest, AlarmSchemeFillsPanesWithTheLinkedChannelsOfTheCache) {
    OpenAsAdmin();
    TNvrInfo n = Record("hall");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &n));
    CNCLibData* data = m_center->GetNvrData(ins)->GetLibData();
    ASSERT_NE(data, nullptr);
    data->SetVersion(12820);
    data->SetTypeCode(40);
    // 40 channels of devices 1 to 40 in the cache (channel records of 68 bytes).
    std::vector<uint8_t> list;
    for (uint8_t d = 1; d <= 40; ++d) {
        std::vector<uint8_t> r(68, 0);
        r[0] = d;
        r[5] = 0;
        std::snprintf(reinterpret_cast<char*>(&r[26]), 36, "cam %d", d);
        r[62] = d;
        r[67] = 0xC7;
        list.insert(list.end(), r.begin(), r.end());
    }
    // Device 2's name fills its 33 bytes; the fields after it are not part of it.
    const std::string fullName(33, 'g');
    uint8_t* second = &list[68 + 26];
    std::memcpy(second, fullName.data(), fullName.size());
    second[33] = 'x', second[34] = 'y', second[35] = 'z';
    ASSERT_EQ(data->UpdateEncChnList(list.data(), static_cast<uint32_t>(list.size())), 1);
    std::vector<std::pair<uint8_t, uint8_t>> links;
    for (uint8_t d = 1; d <= 40; ++d) links.emplace_back(d, 0);
    links.emplace_back(99, 0);  // not in the cache: skipped, no pane used
    TNcAlarmRecord a = Alarm(static_cast<uint8_t>(ins), 0, links);
    m_center->AddAlarmItem(&a, 3);
    // Two monitor windows, as the main window's hook counts them.
    CNcLocalDataCenter::TMonitorHooks monitors;
    monitors.count = [](void*) { return 2; };
    m_center->SetMonitorHooks(monitors);
    uint32_t keys[64] = {3};
    ASSERT_TRUE(m_center->ADFuncApplyAlarmScheme(keys));
    const TSchemeInfo* s = m_center->GetViewScheme(0);
    EXPECT_EQ(s->SchemeStyle, CNcLocalDataCenter::StyleIdFor(36));
    EXPECT_EQ(s->SchemeStyle5, CNcLocalDataCenter::StyleIdFor(25));
    EXPECT_EQ(s->atPane[39].byDevId, 40);
    EXPECT_STREQ(s->atPane[39].szChnName, "cam 40");
    EXPECT_EQ(s->atPane[1].szChnName, fullName);
    EXPECT_EQ(s->atPane[39].byNvrId, n.NcNvrId);
    EXPECT_EQ(s->atPane[40].byNvrId, 0);
}

}  // namespace
