#include "engine/RoutineScheduler.h"

#include <algorithm>

#include "engine/Waits.h"

namespace engine {

namespace {

// Times are sums of float frame times; a wait of 1.5 s must not miss its frame by a rounding
// error in the last digit.
constexpr double kRoutineTimeEpsilon = 1e-6;

RoutineState& Suspending(RoutineFrame h, WaitKind kind) {
    RoutineState& s = *h.promise().state;
    s.wait = kind;
    s.suspendFrame = s.scheduler->time().frameCount;
    return s;
}

}  // namespace

void WaitSeconds::await_suspend(RoutineFrame h) const {
    RoutineState& s = Suspending(h, WaitKind::GameSeconds);
    s.waitStart = s.scheduler->time().time;
    s.waitSeconds = seconds;
}

void WaitRealSeconds::await_suspend(RoutineFrame h) const {
    RoutineState& s = Suspending(h, WaitKind::RealSeconds);
    s.waitStart = s.scheduler->time().unscaledTime;
    s.waitSeconds = seconds;
}

void SuspendUntil(RoutineFrame h, std::function<bool()> condition) {
    RoutineState& s = Suspending(h, WaitKind::Until);
    s.until = std::move(condition);
}

void NextFrame::await_suspend(RoutineFrame h) const { Suspending(h, WaitKind::Frame); }

void RoutineAwaiter::await_suspend(RoutineFrame waiter) const {
    RoutineState& s = Suspending(waiter, WaitKind::Routine);
    s.awaited = handle_->state();
}

RoutineHandle RoutineScheduler::Start(Routine routine, const Object& owner) {
    std::shared_ptr<RoutineState> s = routine.Release();
    if (!s) return {};
    s->scheduler = this;
    s->owner = owner.lifeToken();
    routines_.push_back(s);
    Resume(s);
    return RoutineHandle(s);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.state().lock();
    if (!s || s->finished) return;
    s->cancelled = true;
    if (!s->running) Finish(*s);
}

void RoutineScheduler::StopOwnedBy(const std::unordered_set<const LifeToken*>& owners) {
    if (owners.empty()) return;
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->finished || !owners.contains(s->owner.get())) continue;
        s->cancelled = true;
        if (!s->running) Finish(*s);
    }
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
    switch (s.wait) {
        case WaitKind::None:
        case WaitKind::Frame:
            return true;
        case WaitKind::GameSeconds:
            return time_.time - s.waitStart >= s.waitSeconds - kRoutineTimeEpsilon;
        case WaitKind::RealSeconds:
            return time_.unscaledTime - s.waitStart >= s.waitSeconds - kRoutineTimeEpsilon;
        case WaitKind::Until:
            return !s.until || s.until();
        case WaitKind::Routine: {
            auto target = s.awaited.lock();
            return !target || target->finished || target->cancelled;
        }
    }
    return true;
}

void RoutineScheduler::ResumeDue() {
    // Routines started during this walk have run their first step already and wait for a
    // later frame, so the growing list is safe to walk by index.
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->finished || s->running) continue;
        bool ownerGone = !s->owner || !s->owner->target || (s->bound && !s->bound->target);
        if (ownerGone) {
            s->cancelled = true;
            Finish(*s);
            continue;
        }
        if (s->suspendFrame >= time_.frameCount) continue;
        if (Ready(*s)) Resume(s);
    }
    Compact();
}

void RoutineScheduler::EndOrphans() {
    for (size_t i = 0; i < routines_.size(); ++i) {
        // Looked at in place; held only to be finished, which may start routines and move the list.
        const RoutineState& look = *routines_[i];
        if (look.finished || look.running) continue;
        if (!look.owner || !look.owner->target || (look.bound && !look.bound->target)) {
            auto s = routines_[i];
            s->cancelled = true;
            Finish(*s);
        }
    }
    Compact();
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    s->wait = WaitKind::None;
    s->until = nullptr;
    s->running = true;
    ++depth_;
    s->frame.resume();
    --depth_;
    s->running = false;
    if (!s->failure.empty()) {
        log_.Error("routine ended by an error: " + s->failure);
        s->failure.clear();
    }
    if (s->frame.done() || s->cancelled) Finish(*s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (s.finished) return;
    s.finished = true;
    if (s.frame) {
        s.frame.destroy();
        s.frame = {};
    }
    s.until = nullptr;
    // A routine waiting for this one goes on in the same frame, as if the wait had been a
    // call; walk by index since resuming may start new routines.
    for (size_t i = 0; i < routines_.size(); ++i) {
        const RoutineState& look = *routines_[i];
        if (look.finished || look.running || look.wait != WaitKind::Routine) continue;
        if (look.awaited.lock().get() != &s) continue;
        if (!look.owner || !look.owner->target || (look.bound && !look.bound->target)) continue;
        auto w = routines_[i];
        Resume(w);
    }
}

void RoutineScheduler::Compact() {
    if (depth_ > 0) return;
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
}

void RoutineScheduler::Clear() {
    // Destroying frames may drop the last reference to other states; take the list first.
    auto all = std::move(routines_);
    routines_.clear();
    for (auto& s : all) {
        s->finished = true;
        s->cancelled = true;
    }
    all.clear();
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

}  // namespace engine
