#include "engine/desktop/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "engine/AudioClip.h"

namespace engine {

namespace {

constexpr int kChannels = 16;
constexpr int kMaxChannels = 64;
// A game may make its clips anew (on every scene load, say); identical sounds share one
// converted chunk, and the cache is bounded for games that make endless new ones.
constexpr size_t kMaxChunks = 128;

// What identifies a clip's sound: its samples, not where it lives in memory.
using ClipKey = std::tuple<uint64_t, int, size_t>;

ClipKey KeyOf(const AudioClip& clip) {
    uint64_t h = 1469598103934665603ull;
    for (float s : clip.samples) {
        uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return {h, clip.sampleRate, clip.samples.size()};
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// The clip as a 16-bit mono WAV file in memory, which SDL_mixer converts to the device format.
std::vector<uint8_t> Wav(const AudioClip& clip) {
    const uint32_t bytes = static_cast<uint32_t>(clip.samples.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
    std::vector<uint8_t> out;
    out.reserve(44 + bytes);
    for (char c : std::string_view("RIFF")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, 36 + bytes);
    for (char c : std::string_view("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    for (char c : std::string_view("data")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, bytes);
    for (float s : clip.samples) {
        float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
    }
    return out;
}

void Quiet(const char*, int, const char*, int, const char*, ...) {}

// While SDL looks for a sound device, ALSA's library prints its own complaints to standard
// error: a dozen lines on a machine without a sound card. The game says that once, in its
// own words; ALSA is given a quiet printer in the copy of the library SDL loads for itself.
void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    // Kept open for the run: SDL goes on using the same copy.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Printer = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetPrinter = int (*)(Printer);
    if (auto set = reinterpret_cast<SetPrinter>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&Quiet);
}

}  // namespace

struct MixerAudioBackend::Impl {
    struct Entry {
        Mix_Chunk* chunk = nullptr;
        uint64_t used = 0;
    };
    std::map<ClipKey, Entry> chunks;
    uint64_t plays = 0;

    ~Impl() {
        Mix_HaltChannel(-1);
        for (auto& [key, e] : chunks) Mix_FreeChunk(e.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* ChunkOf(const AudioClip& clip) {
        ClipKey key = KeyOf(clip);
        auto found = chunks.find(key);
        if (found != chunks.end()) {
            found->second.used = plays;
            return found->second.chunk;
        }
        if (chunks.size() >= kMaxChunks) {
            auto oldest = std::min_element(chunks.begin(), chunks.end(), [](const auto& a, const auto& b) {
                return a.second.used < b.second.used;
            });
            Mix_FreeChunk(oldest->second.chunk);
            chunks.erase(oldest);
        }
        std::vector<uint8_t> wav = Wav(clip);
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (chunk) chunks[key] = {chunk, plays};
        return chunk;
    }

    // A free channel, made when all are busy; the oldest play gives way past the limit.
    static int FreeChannel() {
        int channel = Mix_GroupAvailable(-1);
        if (channel >= 0) return channel;
        int count = Mix_AllocateChannels(-1);
        if (count < kMaxChannels) {
            Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
            return count;
        }
        return Mix_GroupOldest(-1);
    }
};

MixerAudioBackend::MixerAudioBackend() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& why) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no sound device (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        why = std::string("no sound device (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() = default;

void MixerAudioBackend::Play(const AudioClip& clip, float volume) {
    if (clip.samples.empty() || clip.sampleRate <= 0 || !(volume > 0)) return;
    ++impl_->plays;
    Mix_Chunk* chunk = impl_->ChunkOf(clip);
    if (!chunk) return;
    int channel = Impl::FreeChannel();
    if (channel < 0) return;
    // The channel's volume is set before it starts, so no sample plays at a stale level.
    Mix_Volume(channel,
               std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME));
    Mix_PlayChannel(channel, chunk, 0);
}

void MixerAudioBackend::Silence() { Mix_HaltChannel(-1); }

size_t MixerAudioBackend::cachedClips() const { return impl_->chunks.size(); }

int MixerAudioBackend::playing() const { return Mix_Playing(-1); }

}  // namespace engine
