/*
 * Builds the two prefabs, each as a function that creates a fresh object tree in a given world
 * under a given parent. The sprites and animation clips are made when Block() or BlockGroup() is
 * called and are held by that function, so repeated copies reuse them. The group's animation
 * tracks find their targets by child name, which ties the strings in GroupStates to the names
 * passed to Drawer.
 */
#include "scenes/Templates.h"

#include <memory>

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"
#include "scenes/GameLayout.h"
#include "scenes/SceneArt.h"

namespace Velloren {

namespace {

using engine::AnimKey;
using engine::AnimProperty;
using engine::AnimTrack;

// Turns (time, factor) pairs into uniform scale keys: {0.2f, 1.08f} becomes the value {1.08, 1.08,
// 1, 0} at time 0.2, with z left at 1.
AnimTrack Scale(const char* path, std::initializer_list<std::pair<float, float>> keys) {
    AnimTrack t{path, AnimProperty::LocalScale, {}};
    for (auto [time, s] : keys) t.keys.push_back(AnimKey{time, {s, s, 1, 0}});
    return t;
}

// Each key holds a whole colour, white with the given alpha, not the alpha alone.
AnimTrack Alpha(const char* path, std::initializer_list<std::pair<float, float>> keys) {
    AnimTrack t{path, AnimProperty::Color, {}};
    for (auto [time, a] : keys) t.keys.push_back(AnimKey{time, {1, 1, 1, a}});
    return t;
}

std::vector<engine::AnimationClip> GroupStates() {
    // "Skin" and "Flash" must match the child names given in BlockGroup(). Apart from BlockHidden,
    // the last flash key falls on the clip's length. BlockSelect holds a single skin key of scale
    // 1, which sets full size even if an earlier state left the skin at 0; BlockMove has no skin
    // track.
    return {
        {"BlockHidden", 0.01f, false, {Scale("Skin", {{0, 0}}), Alpha("Flash", {{0, 0}})}},
        {"BlockSpawn",
         0.3f,
         false,
         {Scale("Skin", {{0, 0}, {0.2f, 1.08f}, {0.3f, 1}}), Alpha("Flash", {{0, 0.8f}, {0.3f, 0}})}},
        {"BlockSelect", 0.2f, false, {Alpha("Flash", {{0, 0.45f}, {0.2f, 0}}), Scale("Skin", {{0, 1}})}},
        {"BlockMove", 0.1f, false, {Alpha("Flash", {{0, 0.25f}, {0.1f, 0}})}},
        {"BlockExplode",
         0.3f,
         false,
         {Scale("Skin", {{0, 1}, {0.12f, 1.12f}, {0.3f, 0}}), Alpha("Flash", {{0, 1}, {0.3f, 0.2f}})}},
    };
}

engine::SpriteRenderer& Drawer(engine::World& w, engine::GameObject& parent, const char* name,
                               engine::Sprite sprite, int order) {
    // Drawers start at the left edge of block 0 so that a size of N cells covers N blocks.
    auto& o = w.CreateObject({.name = name, .parent = &parent, .position = {-0.5f, 0, 0}});
    auto& d = o.AddComponent<engine::SpriteRenderer>();
    d.sprite = std::move(sprite);
    // With the pivot on the left edge the sprite extends to the right only: a size of 3 cells
    // spans x from -0.5 to 2.5.
    d.pivot = {0, 0.5f};
    d.sortingOrder = order;
    return d;
}

}  // namespace

engine::Prefab Templates::Block() {
    // Made once: every copy of the template draws the same picture.
    engine::Sprite cell = SceneArt::Solid("BlockCell", {1, 1, 1, 1});
    // The sprite is captured by value because the function outlives this call.
    return engine::Prefab("Block",
                          [cell](engine::World& w, engine::GameObject* parent) -> engine::GameObject& {
                              auto& o = w.CreateObject({.name = "Block", .parent = parent});
                              o.AddComponent<VLBlock>();
                              auto& d = o.AddComponent<engine::SpriteRenderer>();
                              d.sprite = cell;
                              // One below the group's skin at 10; flash, outline and explosion
                              // follow at 11, 12 and 20.
                              d.sortingOrder = 9;
                              auto& c = o.AddComponent<engine::Collider>();
                              c.size = {GameLayout::kBlockColliderSize, GameLayout::kBlockColliderSize};
                              return o;
                          });
}

engine::Prefab Templates::BlockGroup() {
    // Made once and shared by every copy of the template.
    struct Art {
        engine::Sprite flash = SceneArt::Flash();
        engine::Sprite outline = SceneArt::Outline();
        engine::Sprite explosion = SceneArt::Explosion();
        engine::AnimationClips states = GroupStates();
    };
    // Shared ownership keeps the art alive for as long as some copy of the function below exists,
    // and const stops one copy of the template from changing it for the others.
    auto art = std::make_shared<const Art>();
    return engine::Prefab(
        "BlockGroup", [art](engine::World& w, engine::GameObject* parent) -> engine::GameObject& {
            auto& o = w.CreateObject({.name = "BlockGroup", .parent = parent});
            auto& group = o.AddComponent<VLBlockGroup>();
            group.blockSkin = Drawer(w, o, "Skin", nullptr, 10);
            group.blockFlash = Drawer(w, o, "Flash", art->flash, 11);
            // Starts transparent, so the flash shows only once a state raises its alpha.
            group.blockFlash->color = {1, 1, 1, 0};
            group.blockOutline = Drawer(w, o, "Outline", art->outline, 12);
            // Placed and pivoted like the drawers, but created inactive, which Drawer cannot do.
            // No animation track names it, so it has to be activated through explodeEffect.
            auto& effect =
                w.CreateObject({.name = "Explode", .parent = &o, .position = {-0.5f, 0, 0}, .active = false});
            auto& fx = effect.AddComponent<engine::SpriteRenderer>();
            fx.sprite = art->explosion;
            fx.pivot = {0, 0.5f};
            fx.sortingOrder = 20;
            group.explodeEffect = effect;
            auto& animator = o.AddComponent<engine::Animator>();
            animator.clips = art->states;
            return o;
        });
}

}  // namespace Velloren
