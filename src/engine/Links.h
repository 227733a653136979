#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RecentRecords.h"
#include "engine/Service.h"

namespace engine {

// Opens web links with the device's link handler. Only well-formed https links reach the
// handler, and never through a shell.
class Links final : public Service {
public:
    using Opener = std::function<bool(const std::string& url)>;

    explicit Links(World& world) : Service(world) {}

    // Hands an https link with a host and no white space or control characters to the
    // opener (with none set, it is only recorded); anything else is refused with an error
    // line. False when refused or when the opener fails.
    bool Open(std::string_view url);
    void SetOpener(Opener opener) { opener_ = std::move(opener); }
    // Links accepted so far, in order (the latest few thousand).
    const std::vector<std::string>& opened() const { return opened_.items(); }
    const RecentRecords<std::string>& records() const { return opened_; }

    // Empty when the link may be opened, otherwise why not.
    static std::string Check(std::string_view url);

private:
    Opener opener_;
    RecentRecords<std::string> opened_;
};

}  // namespace engine
