/*
 * Puts three clips into the audio player's queue at once and checks that they come out last first,
 * spaced by frames, and that the queue ends empty. The same world then gets a second player, whose
 * object must be gone after one frame while Instance still refers to the first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/World.h"
#include "game/audio/VLAudioPlayer.h"

using Velloren::VLAudioPlayer;

namespace {

engine::Clip Named(const char* name) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    return clip;
}

}  // namespace

TEST(AudioPlayer, QueuePlaysTheLastQueuedFirstAtLeastItsDelayApart) {
    engine::World world{engine::WorldConfig{.logToStderr = false}};
    auto& o = world.CreateObject({.name = "AudioPlayer"});
    o.AddComponent<engine::AudioSource>();
    auto& player = o.AddComponent<VLAudioPlayer>();
    // This frame passes with an empty queue, so the clips below reach an idle player.
    world.RunFrame(1.0f / 60);
    for (const char* name : {"A", "B", "C"}) player.AddToQueue(Named(name));
    std::vector<std::pair<std::string, int>> played;
    auto& audio = world.Get<engine::Audio>();
    for (int frame = 1; frame <= 20; ++frame) {
        // Plays from this index on belong to the coming frame and are recorded under its number.
        size_t before = audio.plays().size();
        world.RunFrame(1.0f / 60);
        for (size_t i = before; i < audio.plays().size(); ++i)
            played.emplace_back(audio.plays()[i].clip, frame);
    }
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], (std::pair<std::string, int>{"C", 1}))
        << "queued while idle, it plays in the next step";
    EXPECT_EQ(played[1].first, "B");
    EXPECT_EQ(played[2].first, "A");
    for (int k = 1; k < 3; ++k) {
        int gap = played[k].second - played[k - 1].second;
        EXPECT_GE(gap, 3) << "0.05 s is three frames at 60 a second";
        // Float frame times may add up to just under 0.05 after three frames, so a fourth is
        // allowed.
        EXPECT_LE(gap, 4);
    }
    EXPECT_TRUE(player.soundQueue.empty());

    // A second player gives way to the first.
    auto& other = world.CreateObject({.name = "Another"});
    other.AddComponent<engine::AudioSource>();
    other.AddComponent<VLAudioPlayer>();
    world.RunFrame(1.0f / 60);
    EXPECT_EQ(VLAudioPlayer::Instance.get(), &player);
    EXPECT_EQ(world.FindObject("Another"), nullptr);
}
