/*
 * Checks the sound path from an AudioSource through the world's Audio to a backend. Loudness is
 * the product of master volume, source volume and the scale given to the call. A play is both
 * recorded by Audio and handed to the backend, here a fake that writes to a vector.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Audio.h"
#include "engine/AudioSource.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Silent samples are enough, since the tests compare only names, volumes and counts.
Clip MakeClip(std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples.assign(64, 0.0f);
    return clip;
}

// Audio owns the device, but the vector is a local of the test and goes before the world does, so
// the device may touch it only in Play.
struct FakeDevice : AudioBackend {
    std::vector<PlayRecord>* played;
    explicit FakeDevice(std::vector<PlayRecord>* out) : played(out) {}
    void Play(const AudioClip& clip, float volume) override { played->push_back({clip.name, volume}); }
};

using AudioTest = EngineTest;

}  // namespace

TEST_F(AudioTest, MasterVolumeIsClampedAndSurvivesSceneLoads) {
    Audio& audio = world->Get<Audio>();
    EXPECT_FLOAT_EQ(audio.masterVolume(), 1.0f);
    struct Case {
        float set, expected;
    };
    for (Case c : {Case{0.25f, 0.25f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        audio.SetMasterVolume(c.set);
        EXPECT_FLOAT_EQ(audio.masterVolume(), c.expected) << c.set;
    }
    audio.SetMasterVolume(0.25f);
    // Two scene loads follow each other here; the volume belongs to the world, not to a scene.
    Load([](World& w) { w.CreateObject({.name = "Game"}); });
    ASSERT_TRUE(world->LoadSceneNow("Other"));
    EXPECT_FLOAT_EQ(world->Get<Audio>().masterVolume(), 0.25f);

    LogCapture log(world->log());
    // NaN compares false with both bounds, so a plain clamp could let it through. It is refused
    // with one log line and the old volume stays.
    world->Get<Audio>().SetMasterVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(world->Get<Audio>().masterVolume(), 0.25f);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioTest, OneShotsAreRecordedAtEffectiveVolumeAndOverlap) {
    std::vector<PlayRecord> device;
    world->Get<Audio>().SetBackend(std::make_unique<FakeDevice>(&device));
    world->Get<Audio>().SetMasterVolume(0.5f);
    Load([](World& w) { w.CreateObject({.name = "Speaker"}).AddComponent<AudioSource>().volume = 0.5f; });
    auto* source = world->FindComponent<AudioSource>();
    Clip move = MakeClip("Move"), win = MakeClip("Win");

    // Master 0.5 times source 0.5 times 0.8 gives 0.2; without a scale the result is 0.25.
    source->PlayOneShot(move, 0.8f);
    source->PlayOneShot(move);  // a second play of the same clip while the first still sounds
    source->PlayOneShot(win);
    // A null clip adds no record, so the count below is 3.
    source->PlayOneShot(nullptr);

    const auto& plays = world->Get<Audio>().plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "Move");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.2f);
    EXPECT_EQ(plays[1].clip, "Move");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
    EXPECT_EQ(plays[2].clip, "Win");
    ASSERT_EQ(device.size(), 3u);
    EXPECT_FLOAT_EQ(device[0].volume, 0.2f);

    // Muted: plays still happen, at volume 0; a disabled source plays nothing.
    world->Get<Audio>().ClearPlays();
    world->Get<Audio>().SetMasterVolume(0);
    source->PlayOneShot(win);
    source->SetEnabled(false);
    source->PlayOneShot(win);
    ASSERT_EQ(world->Get<Audio>().plays().size(), 1u);
    EXPECT_FLOAT_EQ(world->Get<Audio>().plays()[0].volume, 0.0f);
}
