/*
 * Checks that the attribution client starts with the first frame, takes the game's configuration
 * and starts only once in a run, however often the scene is loaded. What it reports is read from
 * the analytics queue, where messages wait by channel. A second run on the same stored data tells
 * a first install from a later launch. The build's token is checked for its form without a game.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "GameFixture.h"
#include "engine/Analytics.h"
#include "engine/AttributionClient.h"
#include "engine/AttributionHost.h"

using engine::AttributionClient;
using gametest::GameTest;

namespace {

// The messages waiting for the attribution endpoint, by kind.
std::vector<std::string> AttributionKinds(engine::World& world) {
    std::vector<std::string> kinds;
    // Looks at up to 100 waiting messages, the oldest first, and leaves them in the queue: the
    // second run below still finds those of the first.
    for (const auto& e : world.Get<engine::Analytics>().queue().Oldest(AttributionClient::kChannel, 100))
        kinds.push_back(e.kind);
    return kinds;
}

}  // namespace

TEST_F(GameTest, TheAttributionClientStartsOnceARunWithTheGamesConfiguration) {
    WriteLevel(0, R"({"Items":["0+2+0+1","4+1+0+2"]})");
    Start();
    auto& client = world->Get<AttributionClient>();
    EXPECT_FALSE(client.started()) << "not before the first frame";
    Frames(1);
    ASSERT_TRUE(client.started());
    const engine::AttributionConfig& config = client.config();
    EXPECT_EQ(config.appToken, AttributionClient::BuildToken());
    EXPECT_EQ(config.environment, engine::AttributionEnvironment::Production);
    EXPECT_TRUE(config.allowSuppressLogLevel);
    EXPECT_EQ(config.logLevel, engine::AttributionLogLevel::Info);
    EXPECT_TRUE(config.sendInBackground);
    ASSERT_NE(client.host(), nullptr);
    EXPECT_EQ(client.host()->name(), AttributionClient::kHostName);
    EXPECT_NE(client.host()->GetComponent<engine::AttributionHost>(), nullptr);

    // Every level start reloads the scene: the client is neither started nor hosted again.
    for (int i = 0; i < 3; ++i) Play("scene NewScene\nframes 2");
    EXPECT_EQ(client.startCount(), 1);
    ASSERT_NE(client.host(), nullptr);
    int hosts = 0;
    // Counts the roots by name, since a second host would not show through the client's own
    // pointer.
    for (auto& root : world->roots()) hosts += root->name() == AttributionClient::kHostName ? 1 : 0;
    EXPECT_EQ(hosts, 1);
    EXPECT_EQ(AttributionKinds(*world), (std::vector<std::string>{"install", "launch"}));

    // The next run of the same install reports a launch, not a second install.
    Start();
    Frames(1);
    EXPECT_EQ(AttributionKinds(*world), (std::vector<std::string>{"install", "launch", "launch"}));
}

TEST(AttributionToken, TheBuildsTokenIsTwelveLowercaseLettersAndDigits) {
    const std::string token = AttributionClient::BuildToken();
    EXPECT_EQ(token.size(), 12u);
    for (char c : token) EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(c)) << token;
}
