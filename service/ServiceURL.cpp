/*
 * Checks host names and builds the service URLs from the hosts kept in the context.
 * setServiceHosts stores the acceptable hosts and install starts from those already there; both
 * then rebuild the two base URLs that the senders read. Static, handler and upload URLs are put
 * together at each call instead, so they follow a changed host or scheme at once.
 */
#include "service/ServiceURL.h"

#include <cctype>
#include <string>

#include "service/ServiceContext.h"
#include "service/ServiceCore.h"

// Both base URLs are empty until rebuildBaseURLs has run, so install or setServiceHosts must come
// before the first request.
std::string ServerCalls::ServiceURL;
std::string ServerCalls_v2::NewServiceURL;

namespace service {
namespace {

bool allDigits(std::string_view s) {
    // Empty text is refused here, which lets isPort and isIPv4 pass the result to stoi without it
    // throwing.
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool isPort(std::string_view s) {
    // The limit of five digits keeps stoi from overflowing; the range is checked after that, so
    // "65535" passes while "0" and "65536" do not.
    if (!allDigits(s) || s.size() > 5) return false;
    int v = std::stoi(std::string(s));
    return v >= 1 && v <= 65535;
}

bool isIPv4(std::string_view s) {
    int parts = 0;
    size_t start = 0;
    while (true) {
        size_t dot = s.find('.', start);
        std::string_view part =
            s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
        // An empty part fails too, so "1..2.3" is refused, and "1.2.3" fails later with only three
        // parts.
        if (!allDigits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

bool isHostName(std::string_view s) {
    if (s.empty() || s.size() > 253) return false;
    bool numericOnly = true;
    size_t start = 0;
    while (true) {
        size_t dot = s.find('.', start);
        std::string_view label =
            s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        if (!allDigits(label)) numericOnly = false;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // Dotted numbers are an address or nothing.
    return !numericOnly || isIPv4(s);
}

bool isIPv6(std::string_view s) {
    if (s.size() < 2 || s.find(':') == std::string_view::npos) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
}

// A host assigned past setServiceHosts is checked again where it becomes part of a URL; a bad
// one gives a URL that reaches nothing.
std::string checkedHost(const std::string& host) {
    if (isAcceptableHost(host)) return host;
    ctx::print("Refused service host \"" + host + "\"");
    return "";
}

void rebuildBaseURLs() {
    std::string base = serviceScheme() + checkedHost(ctx::Domain());
    ServerCalls::ServiceURL = base + "/AppService.svc";
    ServerCalls_v2::NewServiceURL = base + "/AppPictowService.svc";
}

bool takeHost(const char* name, const std::optional<std::string>& host, std::string& into) {
    // An absent host means keep the present one and is no failure; a refused host also leaves the
    // present one in place.
    if (!host) return true;
    if (!isAcceptableHost(*host)) {
        ctx::print(std::string("Refused service host for ") + name + ": \"" + *host + "\"");
        return false;
    }
    into = *host;
    return true;
}

}  // namespace

bool isAcceptableHost(std::string_view host) {
    std::string_view name = host;
    std::string_view port;
    // An IPv6 address must stand in brackets, since its colons would otherwise be taken for the
    // port's. In "[::1]:8080" the bracket closes at 4, the rest is ":8080" and the address is
    // "::1".
    if (!host.empty() && host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        std::string_view rest = host.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':' || !isPort(rest.substr(1))) return false;
        }
        return isIPv6(host.substr(1, close - 1));
    }
    size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        if (!isPort(port)) return false;
    }
    return isHostName(name);
}

std::string serviceScheme() {
    auto stored = ctx::setting(SchemeSetting);
    if (stored && *stored == "http://") return "http://";
    return "https://";
}

bool setServiceHosts(const std::optional<std::string>& domain,
                     const std::optional<std::string>& domain1,
                     const std::optional<std::string>& staticHost) {
    bool ok = takeHost("Domain", domain, ctx::Domain());
    // takeHost stands before && ok so that it runs even after an earlier refusal. A false result
    // can therefore go with other hosts that were stored.
    ok = takeHost("Domain1", domain1, ctx::Domain1()) && ok;
    ok = takeHost("Static", staticHost, ctx::Static()) && ok;
    rebuildBaseURLs();
    return ok;
}

void install() {
    rebuildBaseURLs();
    core::forgetResendCounts();
}

const std::string& Domain() {
    return ctx::Domain();
}
const std::string& Domain1() {
    return ctx::Domain1();
}
const std::string& Static() {
    return ctx::Static();
}

std::string staticURL(std::string_view path) {
    return serviceScheme() + checkedHost(ctx::Static()) + std::string(path);
}

std::string handlerURL(const std::string& name) {
    return serviceScheme() + checkedHost(ctx::Domain()) + "/Handlers/" + name + ".ashx";
}

std::string uploadURL() {
    return serviceScheme() + checkedHost(ctx::Domain1()) + "/AddQuestion.ashx";
}

std::string joinURL(const std::string& base, std::string_view path) {
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    url += '/';
    url += path;
    return url;
}

}  // namespace service
