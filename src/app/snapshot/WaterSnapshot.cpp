/*
 * Writes the water's height and target and the state of each character found. Without a water
 * level `water` is null, but the characters are still listed.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "engine/World.h"
#include "game/hazard/VLCharacter.h"
#include "game/hazard/VLWaterLevel.h"

namespace Velloren {

using nlohmann::ordered_json;

void WriteWater(SnapshotContext& context, ordered_json& s) {
    if (VLWaterLevel* water = VLWaterLevel::Instance.get()) {
        // An inactive blocker is reported as null, just like a missing one.
        engine::GameObject* blocker = water->waterBlocker.get();
        s["water"] = {
            {"surface", water->gameObject().position().y},
            {"target", water->waterLevel},
            {"blocker", blocker && blocker->activeInHierarchy() ? ordered_json(blocker->position().y)
                                                                : ordered_json(nullptr)}};
    } else {
        s["water"] = nullptr;
    }
    ordered_json characters = ordered_json::array();
    for (VLCharacter* c : context.world.FindComponents<VLCharacter>()) {
        // Faces from 0 up are written as their number; -2 becomes "dead" and any other negative
        // value "fall". The `dead` field is separate and comes from the component being disabled.
        int face = c->FaceIndex();
        characters.push_back(
            {{"health", c->health},
             {"healthMax", c->healthMax},
             {"underwater", c->isUnderwater},
             {"dead", !c->enabled()},
             {"face", face >= 0 ? ordered_json(face) : ordered_json(face == -2 ? "dead" : "fall")}});
    }
    s["characters"] = std::move(characters);
}

}  // namespace Velloren
