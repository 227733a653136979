#pragma once

#include <string>

namespace engine {

// The parts of a collector's URL as a sender's own reader finds them; `ok` false when it cannot
// read the URL. The rules below are the same whichever reader (curl's or the page's) filled it.
struct CollectorUrl {
    bool ok = false;
    std::string scheme, host, port, path;

    // Why events may not be posted to `url` (empty when they may): https anywhere, plain http
    // only to this machine, since the events name the player's install.
    std::string Problem(const std::string& url) const;
    // The URL as a log line may show it: no user, password, query or fragment.
    std::string Shown() const;
};

// Whether `host` (a name, an IPv4 address or a bracketed IPv6 one) is this machine.
bool IsLoopbackHost(std::string host);

}  // namespace engine
