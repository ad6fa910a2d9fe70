// The status record's serial is the NVR's own: the one its version record holds, as the desk's
// items file gives it, so that the status window and the device information page agree.
#include <gtest/gtest.h>

#include <string>

#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/sim_status.h"

namespace {

// Checks that SimStatusSerial takes the serial from item 8, first with the items of desk.ini, then
// with records built by hand. The items are shared by the whole process, and seeds are set before
// the reset that puts them in place. TearDown does the same with no seeds, so that no test's item
// 8 reaches the next.
struct SimStatusSerialTest : ::testing::Test {
    void TearDown() override {
        nvrsim::SetSimItemSeeds({});
        nvrsim::ResetSimItems();
    }
};

TEST_F(SimStatusSerialTest, TheDeskItemsFileGivesOneSerialToBothRecords) {
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> seeds;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> values;
    std::string error;
    ASSERT_TRUE(nvrsim::LoadSimItemsFile(NVRSIM_ITEMS_DIR "/desk.ini", &seeds, &error, &values)) << error;
    nvrsim::SetSimItemSeeds(seeds);
    nvrsim::ResetSimItems();
    const std::vector<uint8_t> version = nvrsim::SimItem(8);
    // The serial's field is 16 bytes from offset 24, so the record must reach byte 40.
    ASSERT_GE(version.size(), 40u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&version[24])), "NV2311-004218");
    EXPECT_EQ(nvrsim::SimStatusSerial(), "NV2311-004218");
}

TEST_F(SimStatusSerialTest, TheSerialIsTheVersionRecordsFieldUpToItsEnd) {
    auto record = [](size_t size, const std::string& serial) {
        std::vector<uint8_t> v(size, 0xEE);
        // Bytes outside the field stay 0xEE, so reading past a full 16-byte serial would show. A
        // 30-byte record holds only 30 - 24 = 6 of its characters, "ABCDEF".
        for (size_t i = 0; i < 16 && 24 + i < size; ++i) v[24 + i] = i < serial.size() ? uint8_t(serial[i]) : 0;
        return v;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> item;
        const char* serial;
    } cases[] = {
        {"a short serial", record(52, "NV1"), "NV1"},
        {"all 16 bytes, no zero after them", record(52, "ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMNOP"},
        {"an empty serial", record(52, ""), ""},
        {"a record that ends inside the field", record(30, "ABCDEFGH"), "ABCDEF"},
        {"a record that ends before it", record(20, "ABCD"), ""},
    };
    for (const auto& c : cases) {
        nvrsim::SetSimItem(8, c.item);
        EXPECT_EQ(nvrsim::SimStatusSerial(), c.serial) << c.what;
    }
}

}  // namespace
