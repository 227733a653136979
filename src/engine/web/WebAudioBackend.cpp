#include "engine/web/WebAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/AudioClip.h"
#include "engine/desktop/ClipCache.h"
#include "engine/desktop/MasterBus.h"
#include "engine/web/Browser.h"

namespace engine {

namespace {

// As on the desktop: converted clips bounded for games that make endless new ones.
constexpr size_t kWebMaxClips = 128;

}  // namespace

struct WebAudioBackend::Impl {
    // Made once the device's rate is known, before the device is started.
    std::unique_ptr<MasterBus> bus;
    int channels = 2;
    SDL_AudioDeviceID device = 0;
    ClipCache clips{kWebMaxClips};

    Impl() = default;
    ~Impl() {
        if (device) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    static void Fill(void* self, Uint8* stream, int bytes) {
        auto* impl = static_cast<Impl*>(self);
        const size_t frames =
            static_cast<size_t>(bytes) / (sizeof(int16_t) * static_cast<size_t>(impl->channels));
        impl->bus->Render(reinterpret_cast<int16_t*>(stream), frames, impl->channels);
    }
};

WebAudioBackend::WebAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<WebAudioBackend> WebAudioBackend::Open(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio in this page (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Impl::Fill;
    want.userdata = impl.get();
    SDL_AudioSpec got{};
    // The page's audio context decides the rate; the format and the channels stay ours. The
    // device opens paused, so the callback runs only once the bus is there.
    impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (impl->device == 0) {
        why = std::string("no audio in this page (") + SDL_GetError() + ")";
        return nullptr;
    }
    impl->bus = std::make_unique<MasterBus>(got.freq > 0 ? got.freq : want.freq);
    impl->channels = std::max<int>(1, got.channels);
    SDL_PauseAudioDevice(impl->device, 0);
    Browser::UnlockSoundOnGesture();
    return std::unique_ptr<WebAudioBackend>(new WebAudioBackend(std::move(impl)));
}

WebAudioBackend::~WebAudioBackend() = default;

void WebAudioBackend::Play(const AudioClip& clip, float volume) {
    if (clip.samples.empty() || clip.sampleRate <= 0 || !(volume > 0)) return;
    impl_->bus->Start(impl_->clips.SamplesOf(clip, impl_->bus->sampleRate()), std::min(volume, 1.0f));
}

void WebAudioBackend::Silence() { impl_->bus->Halt(); }

}  // namespace engine
