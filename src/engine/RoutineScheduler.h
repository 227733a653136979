#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "engine/Time.h"

namespace engine {

// Runs routines: starts them, resumes those whose wait is over once per frame, and ends
// them with the objects they belong to.
class RoutineScheduler {
public:
    RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~RoutineScheduler() { Clear(); }
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once, then keeps it until it ends.
    RoutineHandle Start(Routine routine, const Object& owner);
    void Stop(const RoutineHandle& handle);
    // Ends every routine run by one of these objects (they were deactivated).
    void StopOwnedBy(const std::unordered_set<const LifeToken*>& owners);
    // The routine phase of a frame.
    void ResumeDue();
    // Ends routines whose owner or bound object has been destroyed.
    void EndOrphans();
    void Clear();

    const Time& time() const { return time_; }
    size_t Count() const;

private:
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(RoutineState& s);
    bool Ready(const RoutineState& s) const;
    void Compact();

    const Time& time_;
    Log& log_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    int depth_ = 0;
};

}  // namespace engine
