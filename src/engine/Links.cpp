#include "engine/Links.h"

#include <cstdio>

#include "engine/World.h"

namespace engine {

namespace {

constexpr std::string_view kScheme = "https://";

bool IsSpaceOrControl(unsigned char c) { return c <= 0x20 || c == 0x7f; }

// The link as it may appear in a log line: control characters spelled out, so a link can
// never forge a line of its own.
std::string Printable(std::string_view url) {
    constexpr size_t kMax = 200;
    std::string out;
    for (size_t i = 0; i < url.size() && i < kMax; ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > kMax) out += "...";
    return out;
}

}  // namespace

std::string Links::Check(std::string_view url) {
    if (url.substr(0, kScheme.size()) != kScheme) return "only https links are opened";
    for (char c : url)
        if (IsSpaceOrControl(static_cast<unsigned char>(c)))
            return "the link holds white space or a control character";
    std::string_view rest = url.substr(kScheme.size());
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // user@host:port - the host is what is left between the last '@' and the port.
    size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (!host.empty() && host.front() != '[') host = host.substr(0, host.find(':'));
    if (host.empty()) return "the link has no host";
    return {};
}

bool Links::Open(std::string_view url) {
    if (std::string why = Check(url); !why.empty()) {
        world().log().Error("link refused (" + why + "): " + Printable(url));
        return false;
    }
    std::string link(url);
    opened_.Add(link);
    if (!opener_) return true;
    if (opener_(link)) return true;
    world().log().Error("link could not be opened: " + link);
    return false;
}

}  // namespace engine
