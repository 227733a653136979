/*
 * Plays keyframed clips on an object and its children. Each frame, OnFrame first lets the
 * transitions choose a state, then advances the normalized time and writes the pose if that time
 * moved. Play resolves the object of every track once and ApplyPose uses those results by track
 * index, so the two lists have to stay in step. Both go through CurrentClip, which checks that the
 * playing clip is still in the public clip list.
 */
#include "engine/Animator.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace engine {

namespace {

// The child at a path of names separated by '/'; "" is the object itself.
GameObject* FindPath(GameObject& root, std::string_view path) {
    // Walks one name at a time: "a/b" finds a, then b below it. An empty name gives null, so "/a",
    // "a//b" and "a/" all fail.
    GameObject* at = &root;
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        at = name.empty() ? nullptr : at->FindChild(name);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (slash != std::string_view::npos && path.empty()) return nullptr;  // trailing '/'
    }
    return at;
}

// The track's value at `time`: linear between keys, held before the first and after the last.
void Sample(const AnimTrack& track, float time, bool step, float out[4]) {
    // Needs at least one key. A key exactly at `time` counts as reached. With keys 10 at 0 s and
    // 20 at 2 s, time 0.5 gives t = 0.25 and the value 12.5; with `step` it stays 10 until 2 s.
    const auto& keys = track.keys;
    size_t next = 0;
    while (next < keys.size() && keys[next].time <= time) ++next;
    const AnimKey& a = keys[next == 0 ? 0 : next - 1];
    if (step || next == 0 || next == keys.size()) {
        for (int i = 0; i < 4; ++i) out[i] = a.v[i];
        return;
    }
    const AnimKey& b = keys[next];
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    for (int i = 0; i < 4; ++i) out[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
}

void SetColor(GameObject& target, Color c) {
    if (auto* r = target.GetComponent<SpriteRenderer>()) r->color = c;
    if (auto* i = target.GetComponent<Image>()) i->color = c;
    if (auto* l = target.GetComponent<Label>()) l->color = c;
}

// 1.25 becomes 0.25 and 1 becomes 0. A negative -0.25 becomes 0.75, which lets a loop run
// backwards.
float Wrap01(float t) { return t - std::floor(t); }

}  // namespace

void Animator::Play(std::string_view state, int /*layer*/, float normalizedTime) {
    size_t index = clips.size();
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == state) {
            index = i;
            break;
        }
    if (index == clips.size()) {
        // Transitions ask for their state every frame: one line per name is enough.
        if (refused_.emplace(state).second)
            log().Error("animator on " + gameObject().name() + ": no state named " + std::string(state));
        return;
    }
    const AnimationClip& clip = clips[index];
    state_ = clip.name;
    clipIndex_ = index;
    // The default of -1, NaN and infinity all mean the start.
    float start = normalizedTime >= 0 && std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    // A start of 1.5 becomes 0.5 in a loop and 1, the end, otherwise.
    normalizedTime_ = clip.loop ? Wrap01(start) : std::min(start, 1.0f);

    targets_.clear();
    targets_.reserve(clip.tracks.size());
    for (const AnimTrack& track : clip.tracks) {
        GameObject* target = FindPath(gameObject(), track.path);
        if (!target)
            log().Error("animator on " + gameObject().name() + ": state " + state_ + " names no object at '" +
                        track.path + "'");
        // A missing target is stored too, as an empty entry, so that later targets keep the index
        // of their track.
        targets_.emplace_back(target);
    }
    ApplyPose();
}

void Animator::SetFloat(std::string_view name, float value) {
    // The lookup works on the view directly; a string is built only the first time a name is set.
    if (auto it = floats_.find(name); it != floats_.end())
        it->second = value;
    else
        floats_.emplace(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto it = bools_.find(name); it != bools_.end())
        it->second = value;
    else
        bools_.emplace(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

const AnimationClip* Animator::CurrentClip() const {
    // The clip list is a public field: a state whose clip was replaced or removed stops.
    if (state_.empty() || clipIndex_ >= clips.size() || clips[clipIndex_].name != state_) return nullptr;
    return &clips[clipIndex_];
}

void Animator::FollowTransitions() {
    if (transitions.empty()) return;
    // Points at the strings in the public fields, so nothing is copied on frames without a change.
    const std::string* wanted = &defaultState;
    for (const AnimTransition& t : transitions) {
        auto f = floats_.find(t.parameter);
        auto b = bools_.find(t.parameter);
        // A float hides a bool of the same name, and a parameter never set counts as 0.
        float value = f != floats_.end() ? f->second : (b != bools_.end() && b->second ? 1.0f : 0.0f);
        if (value > t.threshold) {
            wanted = &t.state;
            break;
        }
    }
    // An empty name leaves the current state alone. The state already playing is not played again,
    // as that would restart it every frame.
    if (!wanted->empty() && *wanted != state_) Play(*wanted);
}

void Animator::OnFrame() {
    // Comes before the clip is fetched, so a newly chosen state already advances in this frame.
    FollowTransitions();
    const AnimationClip* clip = CurrentClip();
    if (!clip) return;
    float step = time().deltaTime * speed;
    if (step == 0 || !std::isfinite(step)) return;  // holds the pose
    float before = normalizedTime_;
    // Avoids dividing by zero: a clip without length is at its end at once, or at its start if it
    // loops.
    if (clip->length <= 0) {
        normalizedTime_ = clip->loop ? 0.0f : 1.0f;
    } else if (clip->loop) {
        normalizedTime_ = Wrap01(normalizedTime_ + step / clip->length);
    } else {
        // Half a second at speed 1 moves a 2 second clip by 0.25. Negative speed runs back and
        // stops at 0.
        normalizedTime_ = std::clamp(normalizedTime_ + step / clip->length, 0.0f, 1.0f);
    }
    // A finished state writes nothing more, so code may change its objects afterwards.
    if (normalizedTime_ != before) ApplyPose();
}

void Animator::ApplyPose() {
    const AnimationClip* clip = CurrentClip();
    if (!clip) return;
    float time = normalizedTime_ * std::max(clip->length, 0.0f);
    // Bounded by both lists, since the clip may have been replaced by one of the same name with
    // more tracks than were resolved.
    for (size_t i = 0; i < clip->tracks.size() && i < targets_.size(); ++i) {
        const AnimTrack& track = clip->tracks[i];
        GameObject* target = targets_[i].get();
        if (!target || track.keys.empty()) continue;
        float v[4];
        Sample(track, time, track.property == AnimProperty::Active, v);
        switch (track.property) {
            case AnimProperty::LocalPosition:
                target->SetLocalPosition({v[0], v[1], v[2]});
                break;
            case AnimProperty::LocalScale:
                target->SetLocalScale({v[0], v[1], v[2]});
                break;
            case AnimProperty::LocalRotation:
                target->SetLocalRotation(v[0]);
                break;
            case AnimProperty::Color:
                SetColor(*target, {v[0], v[1], v[2], v[3]});
                break;
            case AnimProperty::Active:
                target->SetActive(v[0] > 0.5f);
                break;
        }
    }
}

}  // namespace engine
