#pragma once

#include <string>
#include <vector>

#include "engine/Service.h"

namespace engine {

// What the program has to tell the player outside of play, as a title and a line of detail.
// The window shows the current notice over the dimmed game; the headless runner reports the
// fatal ones. Whoever posts a notice decides its words; the engine only shows them.
class Notices final : public Service {
public:
    enum class Kind {
        Info,   // shown for a while, or until the player presses or types
        Fatal,  // the game cannot go on: shown until the program ends, which then fails
    };
    struct Notice {
        Kind kind = Kind::Info;
        std::string title;
        std::string detail;
        double until = 0;  // real time since start; fatal notices stay regardless
    };

    using Service::Service;

    // An info notice shows for `seconds` of real time from now.
    void Post(Kind kind, std::string title, std::string detail, double seconds = 8);
    // The notice to show now: the first fatal one, else the latest info notice still due;
    // nullptr when there is none.
    const Notice* Current() const;
    // The player has seen the info notices shown so far.
    void DismissInfo();
    // The first fatal notice; nullptr when the game can go on.
    const Notice* Fatal() const;
    const std::vector<Notice>& all() const { return notices_; }

private:
    std::vector<Notice> notices_;
};

}  // namespace engine
