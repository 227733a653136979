/*
 * Keeps posted notices in a list and picks the one to show on request, by unscaled time. Expired
 * notices stay in the list.
 */
#include "engine/Notices.h"

#include "engine/World.h"

namespace engine {

void Notices::Post(Kind kind, std::string title, std::string detail, double seconds) {
    // Growing the vector can move its elements, so pointers from Current or Fatal must not be kept
    // across a Post.
    notices_.push_back({kind, std::move(title), std::move(detail), world().time().unscaledTime + seconds});
}

const Notices::Notice* Notices::Current() const {
    if (const Notice* fatal = Fatal()) return fatal;
    double now = world().time().unscaledTime;
    // Newest first; an older notice shows again if it outlasts the newer one.
    for (auto it = notices_.rbegin(); it != notices_.rend(); ++it)
        if (now < it->until) return &*it;
    return nullptr;
}

void Notices::DismissInfo() {
    double now = world().time().unscaledTime;
    for (Notice& n : notices_)
        if (n.kind == Kind::Info && n.until > now) n.until = now;
}

const Notices::Notice* Notices::Fatal() const {
    for (const Notice& n : notices_)
        if (n.kind == Kind::Fatal) return &n;
    return nullptr;
}

}  // namespace engine
