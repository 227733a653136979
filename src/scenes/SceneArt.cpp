#include "scenes/SceneArt.h"

#include <cmath>

namespace Velloren {

std::vector<engine::Sprite> SceneArt::BlockColors() {
    // Okabe-Ito-like hues plus two more, each with a symbol index for the renderer.
    static const struct {
        const char* name;
        engine::Color color;
    } kColors[] = {
        {"BlockOrange", {0.90f, 0.62f, 0.00f, 1}}, {"BlockSky", {0.34f, 0.71f, 0.91f, 1}},
        {"BlockGreen", {0.00f, 0.62f, 0.45f, 1}},  {"BlockYellow", {0.94f, 0.89f, 0.26f, 1}},
        {"BlockBlue", {0.00f, 0.45f, 0.70f, 1}},   {"BlockVermilion", {0.84f, 0.37f, 0.00f, 1}},
        {"BlockPurple", {0.80f, 0.47f, 0.65f, 1}}, {"BlockGrey", {0.60f, 0.60f, 0.60f, 1}},
    };
    std::vector<engine::Sprite> out;
    int symbol = 0;
    for (auto& c : kColors) out.push_back(engine::MakeSprite(c.name, "tile", c.color, symbol++));
    return out;
}

std::vector<engine::Sprite> SceneArt::ContrastBlockColors() {
    // By symbol, as BlockColors: circle, square, triangle, diamond, cross, star, ring, bar.
    // Lightness climbs one step a symbol, so any two differ by it as well as by the glyph.
    static const struct {
        const char* name;
        engine::Color color;
    } kContrast[] = {
        {"ContrastNavy", {0.10f, 0.12f, 0.50f, 1}},   {"ContrastRed", {0.70f, 0.12f, 0.05f, 1}},
        {"ContrastPurple", {0.58f, 0.30f, 0.80f, 1}}, {"ContrastTeal", {0.00f, 0.62f, 0.55f, 1}},
        {"ContrastOrange", {0.93f, 0.55f, 0.05f, 1}}, {"ContrastSky", {0.50f, 0.78f, 1.00f, 1}},
        {"ContrastYellow", {1.00f, 0.90f, 0.25f, 1}}, {"ContrastWhite", {0.96f, 0.96f, 0.92f, 1}},
    };
    std::vector<engine::Sprite> out;
    int symbol = 0;
    for (auto& c : kContrast) out.push_back(engine::MakeSprite(c.name, "tile-contrast", c.color, symbol++));
    return out;
}

engine::Sprite SceneArt::Outline() { return engine::MakeSprite("Outline", "outline", {1, 1, 1, 1}); }
engine::Sprite SceneArt::Flash() { return engine::MakeSprite("Flash", "flash", {1, 1, 1, 1}); }
engine::Sprite SceneArt::Explosion() {
    return engine::MakeSprite("Explosion", "explosion", {1, 0.9f, 0.6f, 1});
}
engine::Sprite SceneArt::Solid(const char* name, engine::Color color) {
    return engine::MakeSprite(name, "rect", color);
}

namespace {

// How a synthesized clip sounds: its attack and decay rates over the clip, and the overtones at
// twice and three times the pitch.
struct Voice {
    float attack, decay, second, third;
};

// A clip whose pitch follows `pitch(t)` for t from 0 to 1 over its length.
template <class Pitch>
engine::Clip Synthesize(const char* name, float seconds, float volume, const Voice& voice, Pitch pitch) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    int n = static_cast<int>(seconds * static_cast<float>(clip->sampleRate));
    clip->samples.resize(static_cast<size_t>(n));
    const float loudest = 1 + voice.second + voice.third;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        phase += 2.0 * 3.14159265358979 * pitch(t) / clip->sampleRate;
        // A quick attack and an exponential tail keep one-shots from clicking.
        float envelope = std::min(1.0f, t * voice.attack) * std::exp(-voice.decay * t);
        float tone = static_cast<float>(std::sin(phase) + voice.second * std::sin(2 * phase) +
                                        voice.third * std::sin(3 * phase));
        clip->samples[static_cast<size_t>(i)] = volume * envelope * tone / loudest;
    }
    return clip;
}

}  // namespace

engine::Clip SceneArt::Tone(const char* name, float startHz, float endHz, float seconds, float volume) {
    return Synthesize(name, seconds, volume, {40, 4, 0, 0},
                      [=](float t) { return startHz + (endHz - startHz) * t; });
}

engine::Clip SceneArt::Chime(const char* name, float firstHz, float secondHz, float seconds, float volume) {
    // The first note takes the opening fifth of the clip.
    return Synthesize(name, seconds, volume, {60, 5, 0.3f, 0.15f},
                      [=](float t) { return t < 0.2f ? firstHz : secondHz; });
}

std::shared_ptr<const SceneArt::Sounds> SceneArt::MakeSounds() {
    auto s = std::make_shared<Sounds>();
    s->movement = {Tone("Slide1", 520, 440, 0.07f, 0.35f), Tone("Slide2", 560, 470, 0.07f, 0.35f)};
    s->clearRow = {Tone("Clear1", 523, 784, 0.25f, 0.5f), Tone("Clear2", 587, 880, 0.25f, 0.5f),
                   Tone("Clear3", 659, 988, 0.28f, 0.5f), Tone("Clear4", 784, 1175, 0.3f, 0.5f)};
    s->waterFill = Tone("WaterStep", 300, 180, 0.2f, 0.35f);
    s->win = Tone("Win", 523, 1047, 0.6f, 0.55f);
    s->lose = Tone("Lose", 392, 196, 0.7f, 0.55f);
    s->drowning = Tone("Drowning", 250, 120, 0.5f, 0.4f);
    s->coinCollect = {Chime("Coin1", 988, 1319, 0.16f, 0.22f), Chime("Coin2", 1047, 1397, 0.16f, 0.22f),
                      Chime("Coin3", 1175, 1568, 0.15f, 0.22f)};
    return s;
}

}  // namespace Velloren
