/*
 * Decides from a URL's already parsed parts whether events may be posted there, and builds the
 * form shown in logs. Problem relies on IsLoopbackHost for its one plain http exception.
 */
#include "engine/CollectorUrl.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

std::string CollectorUrl::Problem(const std::string& url) const {
    if (!ok) return "\"" + url + "\" is not a URL";
    if (scheme == "https") return {};
    if (scheme == "http") {
        if (IsLoopbackHost(host)) return {};
        return "plain http to " + host +
               " would send player data in clear; use https (plain http is only for this machine)";
    }
    return scheme + " is not http or https";
}

std::string CollectorUrl::Shown() const {
    if (!ok) return "(not a URL)";
    return scheme + "://" + host + (port.empty() ? "" : ":" + port) + path;
}

bool IsLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    // inet_pton accepts no brackets: "[::1]" has to become "::1" first.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
}

}  // namespace engine
