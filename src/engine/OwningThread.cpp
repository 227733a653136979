#include "engine/OwningThread.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void OwningThread::Fail(const char* entry) {
    // Not through the log: the log may be the object reached from the wrong thread.
    std::fprintf(stderr, "%s called on a thread other than the one that made the object\n", entry);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
