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
#include "engine/desktop/ClipCache.h"
#include "engine/desktop/MasterBus.h"

namespace engine {

namespace {

// Identical sounds share one converted clip, and the cache is bounded for games that make
// endless new ones.
constexpr size_t kMaxChunks = 128;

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
    MasterBus bus;
    int channels;
    ClipCache clips{kMaxChunks};

    Impl(int rate, int channelCount) : bus(rate), channels(std::max(1, channelCount)) {
        // The bus is the whole mix: SDL_mixer's channels, which clamp their sum, stay unused.
        Mix_HookMusic(&Impl::Fill, this);
    }
    ~Impl() {
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    static void Fill(void* self, Uint8* stream, int bytes) {
        auto* impl = static_cast<Impl*>(self);
        const size_t frames =
            static_cast<size_t>(bytes) / (sizeof(int16_t) * static_cast<size_t>(impl->channels));
        impl->bus.Render(reinterpret_cast<int16_t*>(stream), frames, impl->channels);
    }
};

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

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
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) {
        why = "no sound device in 16-bit samples";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::make_unique<Impl>(rate, channels)));
}

MixerAudioBackend::~MixerAudioBackend() = default;

void MixerAudioBackend::Play(const AudioClip& clip, float volume) {
    if (clip.samples.empty() || clip.sampleRate <= 0 || !(volume > 0)) return;
    impl_->bus.Start(impl_->clips.SamplesOf(clip, impl_->bus.sampleRate()), std::min(volume, 1.0f));
}

void MixerAudioBackend::Silence() { impl_->bus.Halt(); }

size_t MixerAudioBackend::cachedClips() const { return impl_->clips.size(); }

int MixerAudioBackend::playing() const { return impl_->bus.playing(); }

std::vector<float> MixerAudioBackend::volumes() const { return impl_->bus.volumes(); }

}  // namespace engine
