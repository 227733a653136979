#pragma once

#include <thread>

namespace engine {

// The thread an unlocked object belongs to: the one that made it. Such an object (the log,
// the world) reached from any other thread is a data race that shows only now and then, far
// from its cause; with assertions on (debug and sanitizer builds) the object's entry points
// check here and stop the program at the call instead. Without them the check costs nothing.
class OwningThread {
public:
    // Whether Check looks at all in this build.
#ifdef NDEBUG
    static constexpr bool kChecks = false;
#else
    static constexpr bool kChecks = true;
#endif

    OwningThread() = default;
    // A copy belongs to the thread that made the copy; an assigned object keeps its own.
    OwningThread(const OwningThread&) {}
    OwningThread& operator=(const OwningThread&) { return *this; }

    // Aborts, naming `entry` (the entry point called), on any thread but the owner.
    void Check(const char* entry) const {
        if constexpr (kChecks) {
            if (std::this_thread::get_id() != owner_) Fail(entry);
        } else {
            (void)entry;
        }
    }

private:
    [[noreturn]] static void Fail(const char* entry);

    std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace engine
