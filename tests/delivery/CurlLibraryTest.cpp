#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/AnalyticsSender.h"
#include "engine/desktop/CurlLibrary.h"

using namespace engine;

namespace {

bool CurlIsMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libcurl") != std::string::npos) return true;
    return false;
}

TEST(CurlLibraryTest, OnlyASenderWithSomewhereToPostLoadsCurl) {
    // A fresh process, which no earlier test of this run has given curl.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string seen = "at start " + std::to_string(CurlIsMapped());
            {
                AnalyticsSender none(AnalyticsSenderSettings{});
                seen += ", no receiver " + std::to_string(CurlIsMapped());
                AnalyticsSender one({.channels = {{"", "http://127.0.0.1:9/events"}}});
                seen += ", one receiver " + std::to_string(CurlIsMapped()) + " accepted " +
                        std::to_string(one.channels().size());
            }
            std::fprintf(stderr, "%s\n", seen.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "at start 0, no receiver 0, one receiver 1 accepted 1");
}

TEST(CurlLibraryTest, ALibraryThatCannotServeSaysWhichAndWhy) {
    CurlLibrary missing("libvelloren-no-such-curl.so.4");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("libvelloren-no-such-curl.so.4 could not be loaded ("), std::string::npos)
        << missing.error();
    // A library that loads but is not curl: the first function it lacks is named.
    CurlLibrary notCurl("libc.so.6");
    EXPECT_EQ(notCurl.error(), "libc.so.6 has no curl_global_init");

    const CurlLibrary& shared = CurlLibrary::Shared();
    ASSERT_TRUE(shared.ok()) << shared.error();
    EXPECT_NE(shared.free_text, nullptr);
}

}  // namespace
