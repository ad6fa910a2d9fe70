// The generated event header against the event tables it is made from: every table row is
// one constant of the same name and number, and no name is defined twice (a second
// definition of a constant would not compile).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "nvrlink/core/nvr_events.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Env(const char* name) {
    const char* v = getenv(name);
    return v ? v : "";
}

// A few constants checked by hand against the protocol's tables, both tables and a number
// that carries two names.
static_assert(NC_NVR_REGISTER_REQ == 13000);
static_assert(NVR_NC_LIST_DEVINFO_NTY == 13155);
static_assert(NVR_NC_NVRINFO_NTY == 17056);
static_assert(EV_NCLIB_RSPMSG_TIMER_TIMEOUT == 45004);
static_assert(EV_NCLIB_SET_NATMSG_TIMER == 45001 && EV_NCLIB_NATMSG_TIMER == 45001);
static_assert(NVR_INIT_DELAY_TIMMER == 10000);
static_assert(NVR_UMSP_GET_STREAM_CONFIG_NACK == 64604);

}  // namespace

TEST(NvrEvents, EveryTableRowIsOneConstant) {
    const std::string src = Env("CORVANE_SOURCE_DIR"), bin = Env("CORVANE_BINARY_DIR");
    ASSERT_FALSE(src.empty());
    ASSERT_FALSE(bin.empty());
    const std::string header = ReadFile(bin + "/nvrlink/core/nvr_events.h");
    ASSERT_FALSE(header.empty());

    // Lines "constexpr uint16_t NAME = NUMBER;".
    std::multimap<std::string, unsigned> defined;
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string constexprWord, type, name, equals;
        unsigned number = 0;
        char semicolon = 0;
        if (!(words >> constexprWord >> type >> name >> equals >> number >> semicolon)) continue;
        if (constexprWord == "constexpr" && type == "uint16_t" && equals == "=" && semicolon == ';')
            defined.emplace(name, number);
    }

    size_t rows = 0;
    for (const char* table : {"nvr_events.txt", "nvr_events_internal.txt"}) {
        std::ifstream in(src + "/nvrlink/core/tables/" + table);
        ASSERT_TRUE(in) << table;
        unsigned number;
        std::string name;
        while (in >> number >> name) {
            rows++;
            auto range = defined.equal_range(name);
            ASSERT_EQ(std::distance(range.first, range.second), 1) << name << " in " << table;
            EXPECT_EQ(range.first->second, number) << name;
        }
    }
    EXPECT_EQ(rows, 3803u);
    EXPECT_EQ(defined.size(), rows);
}
