#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder of the test's own under the system's temp folder, removed with the object.
// Its name carries the process and the running test, so tests run in parallel processes, and
// the two build presets run side by side, never share one.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        std::string name = "velloren-" + tag + "-" + std::to_string(::getpid());
        if (auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("-") + info->test_suite_name() + "-" + info->name();
        // Parameterized tests have slashes in their names.
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
