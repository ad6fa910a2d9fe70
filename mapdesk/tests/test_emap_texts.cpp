// The texts the viewer builds for the control and the page, and what it reads of theirs.
#include <gtest/gtest.h>

#include <string>

#include "mapdesk/app/emap_texts.h"

namespace {

TEST(EmapTexts, BuiltAsTheControlAndThePageReadThem) {
    EXPECT_EQ(mapdesk::EmapLayoutText(), "{\"row\":4,\"col\":1}");
    EXPECT_EQ(mapdesk::EmapGpsQueryText(3, 17), "{\"nDevID\":17,\"nNvrID\":3}");
    EXPECT_EQ(mapdesk::EmapPlacementText(1, 2, -0.42, -31.45),
              "{\"devid\":2,\"lat\":-31.45,\"lng\":-0.42,\"nvrid\":1}");
    EXPECT_EQ(mapdesk::EmapIconStateText(1, 2, 3), "{\"nvrid\":1,\"devid\":2,\"ipcState\":3}");
    EXPECT_EQ(mapdesk::EmapNvrText(7), "{\"nvrid\":7}");
    // A password with a quote and a backslash still gives JSON, and reads back as it was.
    const std::string login = mapdesk::EmapLoginText("10.0.0.5", 6000, "admin", "pa\"ss\\word");
    Json::Value v;
    ASSERT_TRUE(mapdesk::EmapReadText(login, &v)) << login;
    EXPECT_EQ(v["password"].asString(), "pa\"ss\\word");
    EXPECT_EQ(login.rfind("{\"nvrip\":\"10.0.0.5\",\"port\":6000,\"username\":\"admin\",", 0), 0u) << login;
    EXPECT_EQ(mapdesk::EmapLoginText("10.0.0.5", 6000, "admin", std::string(1000, 'p')), "");
}

TEST(EmapTexts, RepliesAreReadWithTheirZeroMembers) {
    Json::Value v;
    EXPECT_FALSE(mapdesk::EmapReadText("", &v));
    EXPECT_FALSE(mapdesk::EmapReadText("{\"retcode\":", &v));
    // A reply nested past the reader's bound is refused, not read until the stack runs out.
    EXPECT_FALSE(mapdesk::EmapReadText(std::string(1015, '[') + "y", &v));
    ASSERT_TRUE(mapdesk::EmapReadText("/* the control's */ {\"retcode\":0,\"nvrid\":2}", &v));
    EXPECT_TRUE(mapdesk::EmapIsZero(v, "retcode"));
    EXPECT_FALSE(mapdesk::EmapIsZero(v, "retCode"));  // the case of the names matters
    ASSERT_TRUE(mapdesk::EmapReadText("{\"retcode\":null,\"a\":\"0\"}", &v));
    EXPECT_FALSE(mapdesk::EmapIsZero(v, "retcode"));
    EXPECT_FALSE(mapdesk::EmapIsZero(v, "a"));
}

TEST(EmapTexts, AFixIsPlacedByItsAvailabilityOrItsDegreePartsWithItsHemispheres) {
    const struct {
        const char* fix;
        bool valid, read;
        double lat, lng;
    } cases[] = {
        {"{\"byAvailability\":1,\"byLatitudeHigh\":31,\"dwLatitudeLow\":500000,\"chNSIndicator\":83,"
         "\"byLongitudeHigh\":1,\"dwLongitudeLow\":500000,\"chEWIndicator\":87}",
         true, true, -31.5, -1.5},
        // Within a degree of the prime meridian or the equator: the fix says it is one.
        {"{\"byAvailability\":1,\"byLatitudeHigh\":31,\"dwLatitudeLow\":500000,\"chNSIndicator\":83,"
         "\"byLongitudeHigh\":0,\"dwLongitudeLow\":500000,\"chEWIndicator\":87}",
         true, true, -31.5, -0.5},
        {"{\"byAvailability\":1,\"byLatitudeHigh\":0,\"dwLatitudeLow\":250000,\"chNSIndicator\":0,"
         "\"byLongitudeHigh\":2,\"dwLongitudeLow\":125000,\"chEWIndicator\":0}",
         true, true, 0.25, 2.125},
        // An NVR that leaves the availability 0 still places its devices by their degrees,
        // but without the availability a degree part of 0 is no position.
        {"{\"byAvailability\":0,\"byLatitudeHigh\":31,\"dwLatitudeLow\":0,\"chNSIndicator\":0,"
         "\"byLongitudeHigh\":12,\"dwLongitudeLow\":0,\"chEWIndicator\":0}",
         true, true, 31, 12},
        {"{\"byAvailability\":0,\"byLatitudeHigh\":0,\"dwLatitudeLow\":0,\"byLongitudeHigh\":12,"
         "\"dwLongitudeLow\":0}",
         false, true, 0, 12},
        {"{\"byLatitudeHigh\":31,\"dwLatitudeLow\":0,\"byLongitudeHigh\":0,\"dwLongitudeLow\":5}", false, true, 31,
         0.000005},
        {"{\"byAvailability\":1,\"byLatitudeHigh\":200,\"dwLatitudeLow\":0,\"byLongitudeHigh\":1,"
         "\"dwLongitudeLow\":0}",
         false, false, 200, 1},  // past the pole
        {"{\"byAvailability\":1,\"byLatitudeHigh\":\"31\",\"dwLatitudeLow\":0,\"byLongitudeHigh\":1,"
         "\"dwLongitudeLow\":0}",
         false, false, 0, 0},
        // Indicators and the availability out of an int's range or as text are read, never
        // thrown over: set when not zero.
        {"{\"byAvailability\":\"1\",\"byLatitudeHigh\":10,\"dwLatitudeLow\":0,\"chNSIndicator\":\"S\","
         "\"byLongitudeHigh\":20,\"dwLongitudeLow\":0,\"chEWIndicator\":1e20}",
         true, true, -10, -20},
        {"{\"byAvailability\":4294967296,\"byLatitudeHigh\":10,\"dwLatitudeLow\":0,\"chNSIndicator\":[1],"
         "\"byLongitudeHigh\":20,\"dwLongitudeLow\":0,\"chEWIndicator\":\"0\"}",
         true, true, 10, 20},
    };
    for (const auto& c : cases) {
        Json::Value fix;
        ASSERT_TRUE(mapdesk::EmapReadText(c.fix, &fix)) << c.fix;
        const mapdesk::TEmapPosition p = mapdesk::EmapPositionOfFix(fix);
        EXPECT_EQ(p.bValid, c.valid) << c.fix;
        EXPECT_EQ(p.bRead, c.read) << c.fix;
        EXPECT_NEAR(p.dLat, c.lat, 1e-6) << c.fix;
        EXPECT_NEAR(p.dLng, c.lng, 1e-6) << c.fix;
    }
}

TEST(EmapTexts, AlarmsGiveTheirDevicesIconStates) {
    EXPECT_EQ(mapdesk::EmapIconStateOfAlarm(0, 0, 3), mapdesk::kIconNone);  // the NVR's own alarm
    EXPECT_EQ(mapdesk::EmapIconStateOfAlarm(2, 1, 4), mapdesk::kIconAlarmEnded);
    EXPECT_EQ(mapdesk::EmapIconStateOfAlarm(2, 0, 4), mapdesk::kIconOffline);
    EXPECT_EQ(mapdesk::EmapIconStateOfAlarm(2, 0, 306), mapdesk::kIconAlarm);
}

TEST(EmapTexts, ThePagesLiveViewRequestKeepsOnlyWhatTheControlReads) {
    const auto onlyNvr1 = [](int nvr) { return nvr == 1; };
    const struct {
        const char* page;
        const char* control;
    } cases[] = {
        {"{\"nNvrID\":1,\"nDvsID\":2,\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1,\"nWndID\":3}",
         "{\"bAudio\":0,\"bMainStream\":1,\"bVideo\":1,\"nDvsID\":2,\"nNvrID\":1,\"nWndID\":3}"},
        // Members the control does not read are left behind.
        {"{\"nNvrID\":1,\"nDvsID\":2,\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1,\"filepath\":\"/etc/"
         "x\",\"title\":\"Gate\"}",
         "{\"bAudio\":0,\"bMainStream\":1,\"bVideo\":1,\"nDvsID\":2,\"nNvrID\":1,\"title\":\"Gate\"}"},
        {"{\"nNvrID\":2,\"nDvsID\":2,\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1}", ""},  // not logged in
        {"{\"nNvrID\":1,\"nDvsID\":\"2\",\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1}", ""},
        {"{\"nNvrID\":1,\"nDvsID\":2,\"bVideo\":1,\"bAudio\":0}", ""},
        {"{\"nNvrID\":1,\"nDvsID\":2,\"bVideo\":1.5,\"bAudio\":0,\"bMainStream\":1}", ""},
        {"{\"nNvrID\":1,\"nDvsID\":2,\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1,\"nWndID\":\"1\"}", ""},
        {"{\"nNvrID\":1,\"nDvsID\":2,\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1,\"title\":7}", ""},
        {"[1,2]", ""},
        {"abc", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(mapdesk::EmapPreviewText(c.page, onlyNvr1), c.control) << c.page;
}

}  // namespace
