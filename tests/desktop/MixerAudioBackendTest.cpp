#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/World.h"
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

// The volume of every channel that is playing, in channel order.
std::vector<int> PlayingVolumes() {
    std::vector<int> out;
    for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
        if (Mix_Playing(i)) out.push_back(Mix_Volume(i, -1));
    return out;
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
    EXPECT_EQ(PlayingVolumes(), (std::vector<int>{MIX_MAX_VOLUME, MIX_MAX_VOLUME / 4, MIX_MAX_VOLUME / 2}));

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
    EXPECT_EQ(PlayingVolumes(), std::vector<int>{MIX_MAX_VOLUME / 4});
    audio.SetMasterVolume(0);
    EXPECT_EQ(device->playing(), 0) << "sound switched off stops what still sounds";
    audio.SetBackend(nullptr);
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the device closes with its backend";
}
