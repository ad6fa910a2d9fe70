// A unique temporary folder per test, and the file helpers of the settings-file tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace osp::test {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "osp_util_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

class IniFileTest : public TempFolderTest {
protected:
    std::string Write(const std::string& name, const std::string& contents) {
        const std::string path = dir() + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Number of entries in the folder (to see that no temporary file is left behind).
    size_t Entries() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(dir()), std::filesystem::directory_iterator()));
    }
};

}  // namespace osp::test
