// A fresh folder for the running test, made the current folder while the
// object lives (the pack component makes its temporary files in the current
// folder), then left and removed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class TTestFolder {
public:
    explicit TTestFolder(const std::string& prefix) : FHome(std::filesystem::current_path()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        FDir = FHome / (prefix + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directory(FDir);
        std::filesystem::current_path(FDir);
    }
    ~TTestFolder() {
        std::error_code ec;
        std::filesystem::current_path(FHome, ec);
        std::filesystem::remove_all(FDir, ec);
    }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

private:
    std::filesystem::path FHome, FDir;
};

}  // namespace testsupport
