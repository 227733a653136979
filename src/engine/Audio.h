#pragma once

#include <memory>
#include <vector>

#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/PlayRecord.h"
#include "engine/RecentRecords.h"
#include "engine/Service.h"

namespace engine {

// Sound output of the program: one master volume for every play, and a record of every play
// (the headless output; a sound device backend plays them too). Lives with the world, so the
// master volume keeps its value across scene loads.
class Audio final : public Service {
public:
    explicit Audio(World& world) : Service(world) {}

    float masterVolume() const { return masterVolume_; }
    // Clamped to [0, 1]; a value that is not a number is refused with an error line. At 0,
    // plays still sounding stop at once.
    void SetMasterVolume(float volume);

    // Plays the clip once at `volume` (clamped to [0, 1]) times the master volume; a null
    // clip plays nothing.
    void Play(const Clip& clip, float volume);

    const std::vector<PlayRecord>& plays() const { return plays_.items(); }
    const RecentRecords<PlayRecord>& playsRecords() const { return plays_; }
    void ClearPlays() { plays_.Clear(); }
    void SetBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

private:
    float masterVolume_ = 1;
    RecentRecords<PlayRecord> plays_;
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
