#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "app/ScriptRunner.h"

namespace engine {
class World;
}

namespace Velloren {

class VLBlockGroup;

// What a snapshot writer may read: the game, and the records gathered since the last snapshot.
struct SnapshotContext {
    engine::World& world;
    ScriptRunner::Records& records;
};

// Adds one subsystem's fields to a snapshot line.
using SnapshotWriter = void (*)(SnapshotContext& context, nlohmann::ordered_json& snapshot);

// The writers in the order their fields appear.
const std::vector<SnapshotWriter>& SnapshotWriters();

// Time, frame and scene; level, running flags, the selection and the board's rows.
void WriteBoard(SnapshotContext& context, nlohmann::ordered_json& snapshot);
// Streak, progress bar and the end screens.
void WriteFlow(SnapshotContext& context, nlohmann::ordered_json& snapshot);
// The shell's screens (added to `screens`) and the sound and vibration settings.
void WriteShell(SnapshotContext& context, nlohmann::ordered_json& snapshot);
// The water and the characters.
void WriteWater(SnapshotContext& context, nlohmann::ordered_json& snapshot);
// The coin counter, the coins in the air and the popups' texts.
void WriteCoins(SnapshotContext& context, nlohmann::ordered_json& snapshot);
// Every key of the player's store.
void WriteStore(SnapshotContext& context, nlohmann::ordered_json& snapshot);
// The editor controller (null outside the editor scene) and the editor's launch parameters.
void WriteEditor(SnapshotContext& context, nlohmann::ordered_json& snapshot);
// A group's editor fields for its entry in the rows: its outline and its first block's pick.
nlohmann::ordered_json EditorGroupFields(const VLBlockGroup& group);
// The tutorial's overlays and whether its routine runs.
void WriteOnBoarding(SnapshotContext& context, nlohmann::ordered_json& snapshot);
// The install-attribution client's start and configuration.
void WriteAttribution(SnapshotContext& context, nlohmann::ordered_json& snapshot);
// Sounds, pulses, analytics events, links and log lines since the previous snapshot.
void WriteRecords(SnapshotContext& context, nlohmann::ordered_json& snapshot);

}  // namespace Velloren
