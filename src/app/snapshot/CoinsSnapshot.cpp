/*
 * Writes the coin counter, the number of coins in flight and the popup texts. Without a level
 * manager the counter is still looked for in the world, while the popups read as empty strings.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "engine/World.h"
#include "game/coins/VLResource.h"
#include "game/flow/VLBonus.h"
#include "game/flow/VLLevelManager.h"

namespace Velloren {

using nlohmann::ordered_json;

void WriteCoins(SnapshotContext& context, ordered_json& s) {
    VLLevelManager* level = VLLevelManager::Instance.get();
    VLResource* coins = level ? level->coinResource.get() : nullptr;
    // Also reached when the level manager exists but has no counter set.
    if (!coins) coins = context.world.FindComponent<VLResource>();
    s["coins"] = coins ? ordered_json{{"value", coins->value},
                                      {"total", coins->TotalEarned},
                                      {"text", coins->valueText ? coins->valueText->text : ""}}
                       : ordered_json(nullptr);
    // Summed over the resources found, not just the counter above, so it is a number even when
    // `coins` is null.
    int flying = 0;
    for (VLResource* r : context.world.FindComponents<VLResource>(true)) flying += r->flyingCoins();
    s["flyingCoins"] = flying;
    auto shown = [](const engine::Ref<VLBonus>& popup) { return popup ? popup->ShownText() : std::string(); };
    s["popups"] = {{"streak", level ? shown(level->streakObject) : ""},
                   {"perfect", level ? shown(level->perfectObject) : ""}};
}

}  // namespace Velloren
