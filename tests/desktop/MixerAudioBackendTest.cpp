#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/World.h"
#include "engine/desktop/MasterBus.h"
#include "engine/desktop/MixerAudioBackend.h"

using namespace engine;

namespace {

// Long enough to still be sounding when the test looks.
Clip Tone(const char* name, float hz, float seconds = 5) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = 22050;
    clip->samples.resize(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / 22050.0f);
    return clip;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound card needed: the dummy device plays into nowhere, in real time.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = MixerAudioBackend::Open(why);
        if (!backend) GTEST_SKIP() << "no dummy sound device: " << why;
    }
    std::string why;
    std::unique_ptr<MixerAudioBackend> backend;
};

}  // namespace

TEST_F(MixerTest, PlaysOverlapAtTheirOwnVolumesAndShareConvertedClips) {
    Clip a = Tone("A", 440);
    backend->Play(*a, 1.0f);
    backend->Play(*a, 0.25f);
    // The scene builds its clips again on every load: the same sound is not converted twice.
    Clip again = Tone("A", 440);
    backend->Play(*again, 0.5f);
    EXPECT_EQ(backend->playing(), 3);
    EXPECT_EQ(backend->cachedClips(), 1u);
    EXPECT_EQ(backend->volumes(), (std::vector<float>{1, 0.25f, 0.5f}));

    // Nothing to hear plays nothing; a clip with broken samples still plays, silenced there.
    AudioClip empty{"Empty", 44100, {}};
    backend->Play(empty, 1);
    backend->Play(*Tone("B", 660), 0);
    AudioClip broken{"Broken", 44100, std::vector<float>(44100 * 5, NAN)};
    backend->Play(broken, 1);
    EXPECT_EQ(backend->playing(), 4);
}

TEST_F(MixerTest, MoreOverlappingPlaysThanChannelsStillAllStart) {
    Clip a = Tone("A", 440);
    for (int i = 0; i < 40; ++i) backend->Play(*a, 0.5f);
    EXPECT_EQ(backend->playing(), 40);
}

TEST_F(MixerTest, TheAudioServicePlaysThroughItAtMasterVolume) {
    World world({.logToStderr = false});
    Audio& audio = world.Get<Audio>();
    MixerAudioBackend* device = backend.get();
    audio.SetBackend(std::move(backend));
    audio.SetMasterVolume(0.5f);
    audio.Play(Tone("A", 440), 0.5f);
    EXPECT_EQ(device->playing(), 1);
    EXPECT_EQ(device->volumes(), std::vector<float>{0.25f});
    audio.SetMasterVolume(0);
    EXPECT_EQ(device->playing(), 0) << "sound switched off stops what still sounds";
    audio.SetBackend(nullptr);
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the device closes with its backend";
}

namespace {

MasterBus::Samples Constant(float level, size_t n) { return std::make_shared<std::vector<float>>(n, level); }

std::vector<int16_t> Render(MasterBus& bus, size_t frames, int channels = 1) {
    std::vector<int16_t> out(frames * static_cast<size_t>(channels));
    bus.Render(out.data(), frames, channels);
    return out;
}

}  // namespace

TEST(MasterBus, ASumPastFullScaleIsLimitedBelowItAndAQuietOnePassesUntouched) {
    MasterBus bus(44100);
    // Alone, a quiet play is the sample it was, on every channel.
    bus.Start(Constant(0.25f, 100), 1);
    auto quiet = Render(bus, 100, 2);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](int16_t s) { return s == 8192; }));
    EXPECT_EQ(bus.playing(), 0) << "a play that ended is gone";

    // Eight loud plays at once sum to seven times full scale.
    for (int i = 0; i < 8; ++i) bus.Start(Constant(i % 2 ? 0.9f : 0.85f, 4410), 1);
    auto loud = Render(bus, 4410);
    const int ceiling = static_cast<int>(std::lround(MasterBus::kCeiling * 32767));
    for (int16_t s : loud) ASSERT_LE(std::abs(static_cast<int>(s)), ceiling);
    EXPECT_EQ(loud.back(), ceiling);

    // The gain comes back once the loud part is over.
    bus.Start(Constant(-0.25f, 44100), 1);
    auto after = Render(bus, 44100);
    EXPECT_EQ(after.back(), -8192);
    EXPECT_LT(std::abs(static_cast<int>(after.front())), 8192) << "just after, still held down";

    // A clip is resampled to the bus's rate, its broken samples silent.
    AudioClip clip{"C", 22050, {0.5f, NAN, 2.0f, -0.5f}};
    auto converted = MasterBus::Convert(clip, 44100);
    ASSERT_EQ(converted->size(), 8u);
    EXPECT_FLOAT_EQ((*converted)[0], 0.5f);
    EXPECT_FLOAT_EQ((*converted)[1], 0.25f);
    EXPECT_FLOAT_EQ((*converted)[2], 0.0f);
    EXPECT_FLOAT_EQ((*converted)[4], 1.0f) << "clamped to full scale";
    EXPECT_FLOAT_EQ((*converted)[6], -0.5f);
    bus.Start(converted, 0);
    EXPECT_EQ(bus.playing(), 0) << "nothing to hear plays nothing";
}
