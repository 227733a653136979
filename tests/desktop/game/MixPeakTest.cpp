#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/AudioBackend.h"
#include "engine/Time.h"
#include "engine/desktop/MasterBus.h"
#include "game/GameFixture.h"
#include "support/Levels.h"

namespace {

// Every play the game hands the sound device, with the game second it starts at.
struct Recorded {
    engine::AudioClip clip;
    float volume;
    double at;
};

class RecordingBackend final : public engine::AudioBackend {
public:
    RecordingBackend(engine::World& world, std::vector<Recorded>& plays) : world_(world), plays_(plays) {}
    void Play(const engine::AudioClip& clip, float volume) override {
        plays_.push_back({clip, volume, world_.time().time});
    }

private:
    engine::World& world_;
    std::vector<Recorded>& plays_;
};

class MixPeak : public gametest::GameTest {};

}  // namespace

// The loudest moment the early levels had: a winning move that clears three rows at
// once, each with its sound and its coins. Rendered through the device's own bus, sample for
// sample as it would play, no sample reaches full scale, though the plain sum goes past it.
TEST_F(MixPeak, AThreeRowChainStaysBelowFullScale) {
    for (int i = 0; i < 4; ++i) WriteLevel(i, testlevels::kOneMoveWin);
    WriteLevel(7, testlevels::kThreeRowChain);
    Start();
    std::vector<Recorded> plays;
    world->Get<engine::Audio>().SetBackend(std::make_unique<RecordingBackend>(*world, plays));
    Play(testlevels::kThreeRowChainWin);
    ASSERT_FALSE(plays.empty());

    constexpr int kRate = 44100;
    engine::MasterBus bus(kRate);
    std::vector<int16_t> out;
    std::vector<float> plain;
    auto renderTo = [&](size_t sample) {
        while (out.size() < sample) {
            size_t n = std::min<size_t>(sample - out.size(), 512);
            size_t from = out.size();
            out.resize(from + n);
            bus.Render(out.data() + from, n, 1);
        }
    };
    for (const Recorded& p : plays) {
        const size_t start = static_cast<size_t>(std::lround(p.at * kRate));
        renderTo(start);
        auto samples = engine::MasterBus::Convert(p.clip, kRate);
        if (plain.size() < start + samples->size()) plain.resize(start + samples->size());
        for (size_t i = 0; i < samples->size(); ++i) plain[start + i] += (*samples)[i] * p.volume;
        bus.Start(samples, p.volume);
    }
    renderTo(plain.size());

    float plainPeak = 0;
    for (float s : plain) plainPeak = std::max(plainPeak, std::abs(s));
    EXPECT_GT(plainPeak, 1.0f) << "the chain is loud enough to clip unlimited";
    int atFullScale = 0, peak = 0;
    for (int16_t s : out) {
        atFullScale += s >= 32767 || s <= -32767 ? 1 : 0;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_EQ(atFullScale, 0);
    EXPECT_LE(peak, static_cast<int>(std::lround(engine::MasterBus::kCeiling * 32767)));
    EXPECT_GT(peak, 20000) << "limited, not silenced";
}
