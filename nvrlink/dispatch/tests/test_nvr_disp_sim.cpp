// The NVR settings dispatcher against the simulated NVR: configuration items through the
// simulator's item store, request bytes, copy rules, NACKs and the NVR timer.
#include <algorithm>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "nvrlink/dispatch/tests/gui_log_dir.h"
#include "nvrlink/dispatch/tests/nvr_disp_sim_fixture.h"
#include "testing/nvrsim/replies_nvr.h"

using namespace disptest;
using Bytes = std::vector<uint8_t>;

TEST_F(NvrDispSim, EveryItemTypeRoundTripsAndLeavesOtherBytesAlone) {
    for (const nvrsim::TSimItemType& t : nvrsim::SimItemTypes()) {
        const bool sub = t.byType == 32 || t.byType == 49;
        SCOPED_TRACE(t.byType);
        const uint8_t which = sub ? 2 : 0;
        Bytes item(t.wSize, 0);
        item[0] = which;
        ASSERT_EQ(nvr->GetSystemParam(t.byType, item.data(), t.wSize), 0);
        const Bytes before = nvrsim::SimItem(t.byType, which);
        ASSERT_EQ(item, before);
        // Change one byte in the middle and write the item back.
        Bytes changed = item;
        changed[t.wSize / 2] ^= 0x5A;
        ASSERT_EQ(nvr->SetSystemParam(t.byType, changed.data(), t.wSize), 0);
        EXPECT_EQ(nvrsim::SimItem(t.byType, which), changed);
        Bytes again(t.wSize, 0);
        again[0] = which;
        ASSERT_EQ(nvr->GetSystemParam(t.byType, again.data(), t.wSize), 0);
        EXPECT_EQ(again, changed);
        // The change is announced to the windows.
        EXPECT_EQ(WaitWm(WM_NCLIB_NVR_PAR_CHA_NTY).result, 0);
        if (sub) {
            // The other sub-items of the type are untouched.
            for (uint8_t other : {0, 1, 3}) {
                Bytes o = nvrsim::SimItem(t.byType, other);
                ASSERT_FALSE(o.empty());
                EXPECT_EQ(o[0], other);
            }
        }
    }
}

TEST_F(NvrDispSim, ItemRequestBytesAndSubItems) {
    Bytes buf(48, 0);
    buf[0] = 2;
    ASSERT_EQ(nvr->GetSystemParam(32, buf.data(), 48), 0);
    EXPECT_EQ(LastBody(NC_NVR_GET_CONFIG_REQ), (Bytes{32, 2}));
    EXPECT_EQ(buf, nvrsim::SimItem(32, 2));
    Bytes eight(52);
    ASSERT_EQ(nvr->GetSystemParam(8, eight.data(), 52), 0);
    EXPECT_EQ(LastBody(NC_NVR_GET_CONFIG_REQ), (Bytes{8}));

    // The type form of the set: type, u16 length, data; item 43 carries the cache's
    // sequence number as the caller value.
    const Bytes three = {0xA1, 0xA2, 0xA3};
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_SET_CONFIG_REQ,
                                           nvrsim::ReplyWith(NVR_NC_SET_CONFIG_ACK, {9, 3, 0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(nvr->SetSystemParam(9, three.data(), 3), 0);
    EXPECT_EQ(LastBody(NC_NVR_SET_CONFIG_REQ), (Bytes{9, 3, 0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(LastValue(NC_NVR_SET_CONFIG_REQ), 0);
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_SET_CONFIG_REQ,
                                           nvrsim::ReplyWith(NVR_NC_SET_CONFIG_ACK, {43, 3, 0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(nvr->SetSystemParam(43, three.data(), 3), 0);
    (void)LastBody(NC_NVR_SET_CONFIG_REQ);
    EXPECT_EQ(LastValue(NC_NVR_SET_CONFIG_REQ), Data()->GetSeqNo());
    // An ACK whose echo is not the request: the set did not fit.
    EXPECT_EQ(nvr->SetSystemParam(9, three.data(), 2), 10);
}

TEST_F(NvrDispSim, ItemLongerThanTheBufferGivesTenAndTheLengthWord) {
    Bytes small(64, 0xEE);
    EXPECT_EQ(nvr->GetSystemParam(2, small.data(), 64), 10);
    // 971 = 0x3CB, then the first data bytes.
    const Bytes item = nvrsim::SimItem(2);
    EXPECT_EQ(small[0], 0xCB);
    EXPECT_EQ(small[1], 0x03);
    EXPECT_TRUE(std::equal(small.begin() + 2, small.end(), item.begin()));
    // An unknown item: the NVR's code.
    Bytes any(16);
    EXPECT_EQ(nvr->GetSystemParam(99, any.data(), 16), 2);
    // A set of the wrong size is refused by the NVR with its code and changes nothing.
    const Bytes before = nvrsim::SimItem(13);
    Bytes shorter(15, 1);
    EXPECT_EQ(nvr->SetSystemParam(13, shorter.data(), 15), 3);
    EXPECT_EQ(nvrsim::SimItem(13), before);
}

TEST_F(NvrDispSim, ReplyClaimingMoreThanItCarriesCopiesNothing) {
    // Type 13, length 200, four bytes of data.
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_GET_CONFIG_REQ,
                                           nvrsim::ReplyWith(NVR_NC_GET_CONFIG_ACK, {13, 200, 0, 1, 2, 3, 4}));
    Bytes buf(256, 0x33);
    EXPECT_EQ(nvr->GetSystemParam(13, buf.data(), 256), 10);
    EXPECT_EQ(buf, Bytes(256, 0x33));
}

TEST_F(NvrDispSim, PortAndConsoleRecordsWithTheirBytes) {
    uint8_t ex[6] = {7, 0, 0, 0, 9, 0};
    EXPECT_EQ(nvr->GetNcConPortInfo30Ex(ex), 0);
    EXPECT_EQ(LastBody(NC_NVR30_GET_NCPORT_INFO_REQ), (Bytes{7, 0, 0, 0, 9, 0, 1}));

    const uint8_t port30[6] = {0x88, 0x13, 0, 0, 0x50, 0};
    EXPECT_EQ(nvr->SetNcConPortInfo30(port30), 0);
    uint8_t got30[6] = {};
    EXPECT_EQ(nvr->GetNcConPortInfo30(got30), 0);
    EXPECT_EQ(Bytes(got30, got30 + 6), Bytes(port30, port30 + 6));

    EXPECT_EQ(nvr->SetMouseSensitivity(0x01020304), 0);
    EXPECT_EQ(LastBody(NC_NVR_SET_MOUSE_SENSITIVITY_REQ), (Bytes{4, 3, 2, 1}));
    uint8_t mouse[4] = {};
    EXPECT_EQ(nvr->GetMouseSensitivity(mouse), 0);
    EXPECT_EQ(Bytes(mouse, mouse + 4), (Bytes{4, 3, 2, 1}));

    EXPECT_EQ(nvr->Set4GParam(5, "\x11\x22", 2), 0);
    EXPECT_EQ(LastBody(NC_NVR_WWAN_SET_CONFIG_REQ), (Bytes{5, 0, 2, 0, 0x11, 0x22}));

    uint8_t state = 0;
    EXPECT_EQ(nvr->GetNvrRxFlowStatus(3, &state), 0);
    EXPECT_EQ(state, 1);
    uint8_t ftp[2] = {};
    EXPECT_EQ(nvr->GetFtpPort(ftp), 0);
    EXPECT_EQ(ftp[0], 0x15);
    uint8_t wms[2] = {};
    EXPECT_EQ(nvr->GetMobilePhonePortInfo30(wms), 0);
    EXPECT_EQ(wms[1], 0x1F);
}

TEST_F(NvrDispSim, CopyRulesOnReplyLengths) {
    auto& sim = nvrsim::CNvrSim::Instance();
    // exact/10: another length gives 10.
    sim.SetHandler(NC_NVR30_GET_WMS_PORT_REQ, nvrsim::ReplyWith(NVR30_NC_GET_WMS_PORT_ACK, {1, 2, 3}));
    uint8_t wms[2] = {0xAA, 0xAA};
    EXPECT_EQ(nvr->GetMobilePhonePortInfo30(wms), 10);
    EXPECT_EQ(wms[0], 0xAA);
    // exact: another length gives the defined 51, the record untouched.
    sim.SetHandler(NC_NVR_GET_FTP_MAP_PORT_REQ, nvrsim::ReplyWith(NVR_NC_GET_FTP_MAP_PORT_ACK, {1, 2, 3}));
    uint8_t ftp[2] = {0xAA, 0xAA};
    EXPECT_EQ(nvr->GetFtpPort(ftp), 51);
    EXPECT_EQ(ftp[0], 0xAA);
    // fits: a longer body gives 10 and copies nothing; a shorter one is copied.
    sim.SetHandler(NC_NVR_GET_ONVIF_WMS_STATUS_REQ,
                   nvrsim::ReplyWith(NVR_NC_GET_ONVIF_WMS_STATUS_ACK, {1, 2, 3, 4, 5}));
    Bytes four(4, 0xAA);
    EXPECT_EQ(nvr->GetSystemOnvifWmsCfg(four.data(), 4), 10);
    EXPECT_EQ(four, Bytes(4, 0xAA));
    Bytes eight(8, 0xAA);
    EXPECT_EQ(nvr->GetSystemOnvifWmsCfg(eight.data(), 8), 0);
    EXPECT_EQ(eight, (Bytes{1, 2, 3, 4, 5, 0xAA, 0xAA, 0xAA}));
    // first: a short body fills the rest with zeros.
    sim.SetHandler(NC_NVR_GET_ETH_PRAMA_REQ, nvrsim::ReplyWith(NVR_NC_GET_ETH_PRAMA_ACK, {9, 8}));
    uint8_t eth[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(nvr->GetEthPrama(eth), 0);
    EXPECT_EQ(Bytes(eth, eth + 6), (Bytes{9, 8, 0, 0, 0, 0}));
    // The KWTP read: a longer body than 88 bytes is 51.
    sim.SetHandler(NC_NVR_GET_KWTPCONF_REQ, nvrsim::ReplyWith(NVR_NC_GET_KWTPCONF_ACK, Bytes(89, 1)));
    uint8_t kwtp[88] = {};
    EXPECT_EQ(nvr->GetKWTPcfg(kwtp), 51);
    // A lock record ACK of another size than 9 is not success.
    sim.SetHandler(NC_NVR20_SET_LOCKINFO_USERINFO_REQ, nvrsim::ReplyWith(NVR20_NC_SET_LOCKINFO_USERINFO_ACK, {1}));
    const uint8_t lock[9] = {};
    EXPECT_EQ(nvr->SetUserLockInfoConfig(lock), 10);
}

TEST_F(NvrDispSim, NacksGiveTheNvrsCodeOrTheirOwn) {
    auto& sim = nvrsim::CNvrSim::Instance();
    sim.SetFault(NC_NVR_SET_RETRANSPORT_REQ, {nvrsim::EFault::Nack, 17, 0, 1});
    EXPECT_EQ(nvr->SetRetransport(1), 17);
    sim.SetFault(NC_NVR_GET_KWTPCONF_REQ, {nvrsim::EFault::Nack, 17, 0, 1});
    uint8_t kwtp[88] = {};
    EXPECT_EQ(nvr->GetKWTPcfg(kwtp), 51);
    sim.SetFault(NC_NVR_SET_MAIL_ADDR_REQ, {nvrsim::EFault::Nack, 17, 0, 1});
    uint8_t mail[32] = {};
    EXPECT_EQ(nvr->SetDecEmailAddress(mail, sizeof(mail)), 10);
}

TEST_F(NvrDispSim, WindowResultsOfAwaitedRequests) {
    const uint8_t band[19] = {1};
    EXPECT_EQ(nvr->ChangePlyBand(band), 0);
    TWm w = WaitWm(WM_NCLIB_CHANGEPLYBAND_RES);
    EXPECT_EQ(w.result, 0);
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_CHANGE_PLYBAND_REQ, {nvrsim::EFault::Nack, 4, 0, 1});
    const uint8_t bandExt[26] = {2};
    EXPECT_EQ(nvr->ChangePlyBandExt(bandExt), 0);
    EXPECT_EQ(LastBody(NC_NVR_CHANGE_PLYBAND_REQ).size(), 19u);
    EXPECT_EQ(LastBody(NC_NVR_CHANGE_PLYBAND_REQ).size(), 26u);
    EXPECT_EQ(WaitWm(WM_NCLIB_CHANGEPLYBAND_RES).result, 51);
    const char rec[] = "smtp";
    EXPECT_EQ(nvr->SmtpVerify(rec, sizeof(rec)), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_MAIL_VERIFY_RES).result, 0);
}

TEST_F(NvrDispSim, TimerAndReservedEntry) {
    EXPECT_EQ(nvr->ReservedRequest(), 51);
    EXPECT_EQ(nvr->StartNvrTimer(7, 100, 5), 0);
    TWm w = WaitWm(WM_NCLIB_NVR_TIMER);
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(w.lParam, 7u);
}

namespace {

Bytes AlarmRecord(uint32_t type) {
    Bytes rec(1040);
    for (size_t i = 0; i < rec.size(); i++) rec[i] = (uint8_t)(i * 3);
    StoreLe32(rec.data(), type);
    return rec;
}

// A schedule whose parts that both layouts share are filled, the rest zero.
Bytes AlarmSchedule() {
    Bytes s(28952, 0);
    for (uint32_t e = 0; e < 28; e++)
        for (uint32_t i = 0; i < 5 + 256; i++) s[e * 1029 + i] = (uint8_t)(e + i);
    for (uint32_t i = 0; i < 140; i++) s[28 * 1029 + i] = (uint8_t)(0x80 + i);
    return s;
}

}  // namespace

TEST_F(NvrDispSim, ServerAlarmWithScheduleTravelsInTheLongFormat) {
    const Bytes rec = AlarmRecord(3), sched = AlarmSchedule();
    ASSERT_EQ(nvr->SetSvrAlarm20(rec.data(), sched.data(), 1), 0);
    const Bytes body = LastBody(NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(body.size(), 29992u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 1040), rec);
    EXPECT_EQ(Bytes(body.begin() + 1040, body.end()), sched);
    // Read back: record, schedule and alias (a 30,033-byte long reply).
    Bytes gotRec(1040), gotSched(28952), alias(41);
    std::copy(rec.begin(), rec.begin() + 10, gotRec.begin());  // the same kind, source and input
    ASSERT_EQ(nvr->GetSvrAlarm20(gotRec.data(), gotSched.data(), alias.data()), 0);
    EXPECT_EQ(gotRec, rec);
    EXPECT_EQ(gotSched, sched);
    EXPECT_STREQ(reinterpret_cast<const char*>(&alias[8]), "front door");
    // The type must suit the schedule.
    const Bytes shade = AlarmRecord(1);
    EXPECT_EQ(nvr->SetSvrAlarm20(shade.data(), sched.data(), 1), 51);
    EXPECT_EQ(nvr->SetSvrAlarm20(rec.data(), nullptr, 1), 51);
    // Mode 0: the outcome goes to the windows.
    EXPECT_EQ(nvr->SetSvrAlarm20(shade.data(), nullptr, 0), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_SET_SRVALARM_RES).result, 0);
}

TEST_F(NvrDispSimOld, ServerAlarmInTheCompactLayout) {
    const Bytes rec = AlarmRecord(3), sched = AlarmSchedule();
    ASSERT_EQ(nvr->SetSvrAlarm20(rec.data(), sched.data(), 1), 0);
    EXPECT_EQ(LastBody(NC_NVR20_SET_SRVALARM_HANDLE_REQ).size(), 15144u);
    Bytes gotRec(1040, 0), gotSched(28952, 0xEE), alias(41);
    std::copy(rec.begin(), rec.begin() + 10, gotRec.begin());  // the same kind, source and input
    ASSERT_EQ(nvr->GetSvrAlarm20(gotRec.data(), gotSched.data(), alias.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR20_GET_SRVALARM_HANDLE_REQ).size(), 528u);
    EXPECT_EQ(Bytes(gotRec.begin(), gotRec.begin() + 528), Bytes(rec.begin(), rec.begin() + 528));
    EXPECT_EQ(gotSched, sched);  // the shared parts come back, the rest zero
    EXPECT_STREQ(reinterpret_cast<const char*>(&alias[8]), "front door");
}

TEST_F(NvrDispSim, ServerAlarmReplyOfAnotherLengthIsNoSuccess) {
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR20_GET_SRVALARM_HANDLE_REQ,
                                           nvrsim::ReplyWith(NVR20_NC_GET_SRVALARM_HANDLE_ACK, Bytes(500, 1)));
    Bytes rec(1040, 7), alias(41, 7);
    EXPECT_EQ(nvr->GetSvrAlarm20(rec.data(), nullptr, alias.data()), 10);
    EXPECT_EQ(rec, Bytes(1040, 7));
}

TEST_F(NvrDispSim, TimeSettings) {
    const uint8_t dst[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(nvr->SetDstParam(dst), 0);
    uint8_t got[12] = {};
    ASSERT_EQ(nvr->GetDstParam(got), 0);
    EXPECT_EQ(Bytes(got, got + 12), Bytes(dst, dst + 12));
    ASSERT_EQ(nvr->SetSntpSynIntervalmin(90), 0);
    uint32_t minutes = 0;
    ASSERT_EQ(nvr->GetSntpSynIntervalmin(&minutes), 0);
    EXPECT_EQ(minutes, 90u);
    EXPECT_EQ(nvr->SetOnvifTimeSync(1), 0);
    EXPECT_EQ(LastBody(NC_NVR_SET_ONVIF_TIME_SYNC_REQ), (Bytes{1}));
    // Their NACKs are 51 whatever the NVR's code.
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_GET_SNTP_SYNINTERVALMIN_REQ, {nvrsim::EFault::Nack, 8, 0, 1});
    EXPECT_EQ(nvr->GetSntpSynIntervalmin(&minutes), 51);
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR_SET_ONVIF_TIME_SYNC_REQ, {nvrsim::EFault::Nack, 8, 0, 1});
    EXPECT_EQ(nvr->SetOnvifTimeSync(0), 51);
}

TEST_F(NvrDispSim, AlarmRecordsRoundTripWithTheirBytes) {
    uint8_t dev[10] = {2, 0, 1, 0, 0, 0, 0xFF, 0, 0, 1};
    ASSERT_EQ(nvr->SetDevAlarm(dev), 0);
    EXPECT_EQ(LastBody(NC_NVR_SET_DEVALARM_HANDLE_REQ), (Bytes{2, 0, 1, 0, 0, 0, 0xFF, 0, 0, 1}));
    uint8_t devBack[10] = {2};
    ASSERT_EQ(nvr->GetDevAlarm(devBack), 0);
    EXPECT_EQ(Bytes(devBack, devBack + 10), Bytes(dev, dev + 10));

    Bytes input(145);
    for (size_t i = 0; i < input.size(); i++) input[i] = (uint8_t)(i + 1);
    ASSERT_EQ(nvr->SetAlarm(input.data()), 0);
    Bytes inputBack(145, 0);
    ASSERT_EQ(nvr->GetAlarm(inputBack.data()), 0);
    EXPECT_EQ(inputBack, input);

    const uint8_t limit[12] = {1, 0, 0, 0, 0x10, 0x27, 0, 0, 5, 0, 0, 0};
    ASSERT_EQ(nvr->SetAlarmLimit20(limit), 0);
    EXPECT_EQ(LastBody(NC_NVR20_SET_ALARMLIMIT_REQ), (Bytes{1, 0, 0, 0, 0x10, 0x27, 0, 0, 5, 0, 0, 0}));
    uint8_t limitBack[12] = {};
    ASSERT_EQ(nvr->GetAlarmLimit20(limitBack), 0);
    EXPECT_EQ(Bytes(limitBack, limitBack + 12), Bytes(limit, limit + 12));

    // All devices at once: count x 10 bytes; the set reports to the windows.
    Bytes all(3 * 10);
    for (size_t i = 0; i < all.size(); i++) all[i] = (uint8_t)(0x40 + i);
    ASSERT_EQ(nvr->SetAllDevAlarmHandle(all.data(), 3), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_SET_ALLDEVALARM_RES).result, 0);
    Bytes allBack(30, 0);
    ASSERT_EQ(nvr->GetAllDevAlarm(allBack.data(), 3), 0);
    EXPECT_EQ(allBack, all);
    // Asking for another count than the NVR holds is the exact rule's 51.
    Bytes two(20, 0);
    EXPECT_EQ(nvr->GetAllDevAlarm(two.data(), 2), 51);

    // Extended inputs: the set is answered in a window message with result 0.
    const uint8_t ext[4] = {0xF0, 0x0F, 0, 1};
    ASSERT_EQ(nvr->SetAlarm1to18(ext), 0);
    TWm w = WaitWm(WM_NCLIB_NC_SAVE_ALARM3TO18_RES);
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(w.lParam, 0u);
    uint8_t extBack[4] = {};
    ASSERT_EQ(nvr->GetAlarm1to18(extBack), 0);
    EXPECT_EQ(Bytes(extBack, extBack + 4), (Bytes{0xF0, 0x0F, 0, 1}));
}

TEST_F(NvrDispSim, FirstGenerationServerAlarm) {
    Bytes rec(144, 0x11), sched(3864);
    for (size_t i = 0; i < sched.size(); i++) sched[i] = (uint8_t)(i * 7);
    StoreLe32(rec.data(), 3);
    ASSERT_EQ(nvr->SetSvrAlarm(rec.data(), sched.data()), 0);
    const Bytes body = LastBody(NC_NVR_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(body.size(), 4008u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 8), (Bytes{3, 0, 0, 0, 0x11, 0x11, 0x11, 0x11}));
    EXPECT_EQ(Bytes(body.begin() + 144, body.end()), sched);
    // Record and schedule come back in two parts.
    Bytes gotRec(144, 0), gotSched(3864, 0);
    ASSERT_EQ(nvr->GetSvrAlarm(gotRec.data(), gotSched.data()), 0);
    EXPECT_EQ(gotRec, rec);
    EXPECT_EQ(gotSched, sched);
    // Type and schedule must match; nothing is sent otherwise.
    const size_t sent = nvrsim::CNvrSim::Instance().Requests().size();
    EXPECT_EQ(nvr->SetSvrAlarm(rec.data(), nullptr), 51);
    StoreLe32(rec.data(), 2);
    EXPECT_EQ(nvr->SetSvrAlarm(rec.data(), sched.data()), 51);
    EXPECT_EQ(nvrsim::CNvrSim::Instance().Requests().size(), sent);
    ASSERT_EQ(nvr->SetSvrAlarm(rec.data(), nullptr), 0);
    EXPECT_EQ(LastBody(NC_NVR_SET_SRVALARM_HANDLE_REQ).size(), 144u);
    // A reply of 144 bytes fills only the record; one of another length is no success.
    Bytes untouched(3864, 0xEE);
    ASSERT_EQ(nvr->GetSvrAlarm(gotRec.data(), untouched.data()), 0);
    EXPECT_EQ(untouched, Bytes(3864, 0xEE));
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_GET_SRVALARM_HANDLE_REQ,
                                           nvrsim::ReplyWith(NVR_NC_GET_SRVALARM_HANDLE_ACK, Bytes(100, 1)));
    EXPECT_EQ(nvr->GetSvrAlarm(gotRec.data(), nullptr), 10);
}

TEST_F(NvrDispSim, AlarmAliasInBothModes) {
    uint8_t alias[41] = {1, 0, 0, 0, 0, 0, 0, 0, 'g', 'a', 't', 'e'};
    ASSERT_EQ(nvr->SetSrvAlarmAlias(alias, 1), 0);
    EXPECT_EQ(LastBody(NC_NVR20_SET_ALARMALIAS_REQ), Bytes(alias, alias + 41));
    // Mode 0 returns at once; the outcome arrives as a window message.
    ASSERT_EQ(nvr->SetSrvAlarmAlias(alias, 0), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_SET_SRVALARMNAME_RES).result, 0);
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR20_SET_ALARMALIAS_REQ, {nvrsim::EFault::Nack, 9, 0, 1});
    EXPECT_EQ(nvr->SetSrvAlarmAlias(alias, 1), 9);
}

TEST_F(NvrDispSim, AlarmDataQueries) {
    // The list record of a notification: u32 count, then the entries as they came.
    auto listOf = [&](size_t nth) {
        WaitWm(WM_NCLIB_ALA_DAT_NTY);
        const auto recs = RecsOf(WM_NCLIB_ALA_DAT_NTY);
        return recs.size() > nth ? recs[nth] : Bytes();
    };
    auto count = [](const Bytes& r) {
        return r.size() < 4 ? 0u : r[0] | r[1] << 8 | r[2] << 16 | (uint32_t)r[3] << 24;
    };
    uint8_t cond[30] = {1, 2, 3};
    ASSERT_EQ(nvr->QueryAlarmData(cond), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_ALA_DAT_RES).result, 0);
    Bytes list = listOf(0);
    ASSERT_EQ(list.size(), 4u + 4 + 2 * 121);
    EXPECT_EQ(count(list), 2u);
    ASSERT_EQ(nvr->QueryAlarmData20(cond, 0x1234), 0);
    EXPECT_EQ(LastBody(NC_NVR20_QUERY_ALARM_DATA_REQ), Bytes(cond, cond + 30));
    EXPECT_EQ(LastValue(NC_NVR20_QUERY_ALARM_DATA_REQ), 0x1234);
    EXPECT_EQ(WaitWm(WM_NCLIB_ALA_DAT_RES).result, 0);
    list = listOf(1);
    ASSERT_EQ(list.size(), 4u + 4 + 2 * 797 + 820 + 2);
    EXPECT_EQ(count(list), 2u);
    EXPECT_EQ(list[list.size() - 2], 0x34);
}

TEST_F(NvrDispSimOld, AlarmSentInTheCompactLayout) {
    Bytes info(797);
    for (size_t i = 0; i < info.size(); i++) info[i] = (uint8_t)(i * 5 + 1);
    ASSERT_EQ(nvr->SendNvrAlarmNty(info.data()), 0);
    const Bytes body = LastBody(NVR_NVR_NVR_ALARM_NTY);
    ASSERT_EQ(body.size(), 413u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 405), Bytes(info.begin(), info.begin() + 405));
    EXPECT_EQ(Bytes(body.begin() + 405, body.end()), Bytes(info.begin() + 789, info.end()));
}

TEST_F(NvrDispSim, AlarmsSentAsTheyAre) {
    Bytes info(797, 3), raw(121, 4);
    ASSERT_EQ(nvr->SendNvrAlarmNty(info.data()), 0);
    EXPECT_EQ(LastBody(NVR_NVR_NVR_ALARM_NTY), info);
    ASSERT_EQ(nvr->SendNvrAlarmNtyRaw(raw.data()), 0);
    EXPECT_EQ(LastBody(NVR_NVR_NVR_ALARM_NTY), raw);
}

TEST_F(NvrDispSim, StorageTablesAndQueries) {
    Bytes groups(6484), quotas(2952);
    for (size_t i = 0; i < groups.size(); i++) groups[i] = (uint8_t)(i * 11);
    for (size_t i = 0; i < quotas.size(); i++) quotas[i] = (uint8_t)(i * 13);
    ASSERT_EQ(nvr->SetNvrDiskGroupTable(groups.data()), 0);
    ASSERT_EQ(nvr->SetNvrDiskQuotaTable(quotas.data()), 0);
    Bytes g(6484, 0), q(2952, 0);
    ASSERT_EQ(nvr->GetNvrDiskGroupTable(g.data()), 0);
    ASSERT_EQ(nvr->GetNvrDiskQuotaTable(q.data()), 0);
    EXPECT_EQ(g, groups);
    EXPECT_EQ(q, quotas);
    EXPECT_TRUE(LastBody(NC_NVR_GET_DISKGRP_TABLE_REQ).empty());

    char path[64] = {};
    ASSERT_EQ(nvr->GetSambaPartitionPath(path, sizeof(path)), 0);
    EXPECT_STREQ(path, "/pt1");
    ASSERT_EQ(nvr->StartPtFix(0x01020304), 0);
    EXPECT_EQ(LastBody(NC_NVR_START_PTFIX_REQ), (Bytes{4, 3, 2, 1}));
    uint32_t busy = 9;
    // The simulator's partition 1 is busy: the second u32 of the reply.
    ASSERT_EQ(nvr->GetPtIsBusy(1, &busy), 0);
    EXPECT_EQ(busy, 1u);
    uint8_t raid = 0;
    ASSERT_EQ(nvr->QueryRaidInit(&raid), 0);
    EXPECT_EQ(raid, 55);
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_QUERY_RAIDINIT_REQ,
                                           nvrsim::ReplyWith(NVR_NC_QUERY_RAIDINIT_ACK, {0, 0, 0, 0, 55, 0, 0, 0}));
    ASSERT_EQ(nvr->QueryRaidInit(&raid), 0);
    EXPECT_EQ(raid, 200);
    uint32_t hours = 0;
    ASSERT_EQ(nvr->GetNvrDiskUseTime(1, &hours), 0);
    EXPECT_EQ(hours, 9840u);  // bay 1 has run 410 days
    EXPECT_EQ(LastBody(NC_NVR_GET_DISK_HOURS_REQ), (Bytes{1}));
}

TEST_F(NvrDispSim, PartitionCreationAndUnmount) {
    const uint32_t six[6] = {1, 2, 3, 4, 5, 0x01000000};
    ASSERT_EQ(nvr->CreatePartition(2, 6, six), 0);
    const Bytes body = LastBody(NC_NVR_CREATE_PARTITION_REQ);
    ASSERT_EQ(body.size(), 28u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 8), (Bytes{2, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Bytes(body.end() - 4, body.end()), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(WaitWm(WM_NCLIB_CRE_DISK_PAR_RES).result, 0);
    const uint32_t seven[7] = {};
    const size_t sent = nvrsim::CNvrSim::Instance().Requests().size();
    EXPECT_EQ(nvr->CreatePartition(2, 7, seven), 51);
    EXPECT_EQ(nvrsim::CNvrSim::Instance().Requests().size(), sent);

    Bytes disk(108, 0);
    disk[0] = 3;
    ASSERT_EQ(nvr->UnmountDisk(disk.data(), 4), 0);
    EXPECT_EQ(LastBody(NC_NVR_UNMOUNT_DISK_REQ), disk);
    EXPECT_EQ(WaitWm(WM_NCLIB_UNM_DISK_RES).result, 0);
    const auto recs = RecsOf(WM_NCLIB_UNM_DISK_RES);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0], (Bytes{0, 0, 3, 0}));
}

TEST_F(NvrDispSim, SntpServerNameInBothModes) {
    uint8_t name[256] = {'p', 'o', 'o', 'l', '.', 'l', 'a', 'n'};
    ASSERT_EQ(nvr->SetSntpDns(name, 1), 0);
    EXPECT_EQ(LastBody(NC_NVR30_SET_SNTPDOMAIN_REQ), Bytes(name, name + 256));
    uint8_t got[256] = {};
    ASSERT_EQ(nvr->GetSntpDns(got, 1), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(got), "pool.lan");
    // Mode 0 returns at once; the get's reply reaches the windows with the record.
    uint8_t later[256] = {};
    ASSERT_EQ(nvr->GetSntpDns(later, 0), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_GET_SNTPDOMAIN_RES).result, 0);
    const auto recs = RecsOf(WM_NCLIB_GET_SNTPDOMAIN_RES);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0], Bytes(name, name + 256));
    EXPECT_EQ(later[0], 0);  // the caller's record is not filled in mode 0
    ASSERT_EQ(nvr->SetSntpDns(name, 0), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_SET_SNTPDOMAIN_RES).result, 0);

    uint8_t on = 0;
    ASSERT_EQ(nvr->GetOnvifTimeSync(&on), 0);
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(LastBody(NC_NVR_GET_ONVIF_TIME_SYNC_REQ).empty());
}

// Synchronous calls of two dispatchers of one NVR at the same time: each reply reaches the
// buffer of its own caller.
TEST_F(NvrDispSim, SynchronousCallsOfTwoDispatchersKeepTheirReplies) {
    const uint8_t dst[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(nvr->SetDstParam(dst), 0);
    ICameraDisp* camera = Cfg()->m_pcManager->GetCameraDisp();
    ASSERT_NE(camera, nullptr);
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetFault(NC_NVR_GET_DSTPARAM_REQ, {nvrsim::EFault::Delay, 1, 300, 1});
    const uint64_t delayed = sim.FaultsApplied(nvrsim::EFault::Delay);
    uint8_t got[12] = {};
    int dstResult = -1;
    std::thread first([&] { dstResult = nvr->GetDstParam(got); });
    // The second call starts while the first one waits for its reply.
    EXPECT_GE(sim.WaitRequest(NC_NVR_GET_DSTPARAM_REQ, 30000, 1), 1);
    uint8_t set[400] = {};
    const int ptzResult = camera->LoadPtzDefCmd(set);
    first.join();
    EXPECT_EQ(sim.FaultsApplied(nvrsim::EFault::Delay), delayed + 1) << "the answer was not held back";
    EXPECT_EQ(dstResult, 0);
    EXPECT_EQ(Bytes(got, got + 12), Bytes(dst, dst + 12));
    EXPECT_EQ(ptzResult, 0);
    EXPECT_EQ(set[1], 7);
    EXPECT_EQ(set[399], static_cast<uint8_t>(399 * 7));
}

// A synchronous call refused while another one runs names its operation; some say more in
// their second line, the time settings say nothing.
TEST_F(NvrDispSim, RefusedSynchronousCallsSayWhichAndWhy) {
    const CGuiLogDir log("nvr_busy_lines");
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetFault(NVR_NC_GET_DSTPARAM_ACK, {nvrsim::EFault::Delay, 0, 3000, 1});
    uint8_t held[12] = {};
    auto first = std::async(std::launch::async, [&] { return nvr->GetDstParam(held); });
    ASSERT_GE(sim.WaitRequest(NC_NVR_GET_DSTPARAM_REQ, 30000), 1);
    uint8_t dst[12] = {};
    EXPECT_EQ(nvr->GetDstParam(dst), NCLIB_ERROR);
    EXPECT_EQ(nvr->SetDstParam(dst), NCLIB_ERROR);
    EXPECT_EQ(nvr->GetQ7XEncodecChnParams(), NCLIB_ERROR);
    const uint8_t base[14] = {};
    EXPECT_EQ(nvr->SetQ7XEncodecChnParams(base, 1), NCLIB_ERROR);
    uint8_t alarm[1040] = {1};  // a masking alarm, set without a schedule
    EXPECT_EQ(nvr->SetSvrAlarm20(alarm, nullptr, 1), NCLIB_ERROR);
    EXPECT_EQ(nvr->SetSntpSynIntervalmin(5), NCLIB_ERROR);
    EXPECT_EQ(nvr->SetOnvifTimeSync(1), NCLIB_ERROR);
    const std::string text = log.Text();
    EXPECT_EQ(first.get(), 0);
    const auto has = [&](const std::string& lines) { return text.find(lines) != std::string::npos; };
    const char* const shown[][2] = {
        {"CNVRDisp::GetDstParam failed: m_pStructBuf NOT NULL!", "夏时令获取接口内存检测失败"},
        {"CNVRDisp::SetDstParam failed: m_pStructBuf NOT NULL!", "同步接口内存检测失败"},
        {"CNVRDisp::GetQ7XEncodecChnParams failed: m_pStructBuf NOT NULL!", "获取编码器的基本参数失败"},
        {"CNVRDisp::SetQ7XEncodecChnParams failed: m_pStructBuf NOT NULL!", "设置解码器参数失败"},
        {"CNVRDisp::SetSvrAlarm failed: m_pStructBuf NOT NULL!", "同步接口内存检测失败"},
    };
    for (const auto& lines : shown) {
        const size_t at = text.find(std::string("[Error] ") + lines[0] + "\n");
        ASSERT_NE(at, std::string::npos) << lines[0];
        // The second line is the next error line.
        const size_t next = text.find("[Error] ", at + 1);
        ASSERT_NE(next, std::string::npos) << lines[0];
        EXPECT_EQ(text.compare(next + 8, std::strlen(lines[1]), lines[1]), 0) << lines[0];
    }
    EXPECT_FALSE(has("SetSntpSynIntervalmin"));
    EXPECT_FALSE(has("SetOnvifTimeSync"));
}

// Calls refused while another synchronous call waits leave the waiting call what its reply
// handler needs: its mark, the length it checks the reply against, the sizes of its parts.
TEST_F(NvrDispSim, RefusedCallsLeaveTheWaitingCallItsReply) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const nvrsim::TSimItemType t = nvrsim::SimItemTypes().front();
    Bytes item(t.wSize, 0);
    ASSERT_EQ(nvr->GetSystemParam(t.byType, item.data(), t.wSize), 0);
    sim.SetFault(NVR_NC_SET_CONFIG_ACK, {nvrsim::EFault::Delay, 0, 3000, 1});
    auto set = std::async(std::launch::async, [&] { return nvr->SetSystemParam(t.byType, item.data(), t.wSize); });
    ASSERT_GE(sim.WaitRequest(NC_NVR_SET_CONFIG_REQ, 30000), 1);
    EXPECT_EQ(nvr->SetSystemParam(t.byType, item.data(), 1), NCLIB_ERROR);
    EXPECT_EQ(nvr->Set4GParam(5, "\x11\x22", 2), NCLIB_ERROR);
    EXPECT_EQ(set.get(), 0);  // not 13 after the wait, nor 10 for another call's length

    const Bytes rec = AlarmRecord(3), sched = AlarmSchedule();
    ASSERT_EQ(nvr->SetSvrAlarm20(rec.data(), sched.data(), 1), 0);
    sim.SetFault(NVR20_NC_GET_SRVALARM_HANDLE_ACK, {nvrsim::EFault::Delay, 0, 3000, 1});
    Bytes gotRec(1040), gotSched(28952), alias(41);
    std::copy(rec.begin(), rec.begin() + 10, gotRec.begin());
    auto get = std::async(std::launch::async,
                          [&] { return nvr->GetSvrAlarm20(gotRec.data(), gotSched.data(), alias.data()); });
    ASSERT_GE(sim.WaitRequest(NC_NVR20_GET_SRVALARM_HANDLE_REQ, 30000), 1);
    uint8_t first[144] = {};
    EXPECT_EQ(nvr->GetSvrAlarm(first, nullptr), NCLIB_ERROR);
    ASSERT_EQ(get.get(), 0);
    EXPECT_EQ(gotRec, rec);
    EXPECT_EQ(gotSched, sched);
}
