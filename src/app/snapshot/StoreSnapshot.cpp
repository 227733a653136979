/*
 * Copies each entry of the player's store into the snapshot under its own key.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "engine/Store.h"
#include "engine/World.h"

namespace Velloren {

void WriteStore(SnapshotContext& context, nlohmann::ordered_json& s) {
    // Starts as an object, so an empty store gives {} and not null.
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    for (auto& [k, v] : context.world.store().Entries()) store[k] = v;
    s["store"] = std::move(store);
}

}  // namespace Velloren
