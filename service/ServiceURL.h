// The one place where service hosts are accepted and the base URLs are built from them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace service {

// The settings key of the scheme every service URL starts with; "https://" when not stored.
inline constexpr const char* SchemeSetting = "ServiceScheme";

// A host name, an IPv4 address or a bracketed IPv6 address, with an optional numeric port.
bool isAcceptableHost(std::string_view host);

// "https://" unless the scheme setting holds "http://".
std::string serviceScheme();

// Takes each given host that passes the check (a refused one is logged and the current host
// stays), then rebuilds ServiceURL and NewServiceURL from Domain and the scheme setting.
// False when any given host was refused.
bool setServiceHosts(const std::optional<std::string>& domain = std::nullopt,
                     const std::optional<std::string>& domain1 = std::nullopt,
                     const std::optional<std::string>& staticHost = std::nullopt);

// The client as at start: ServiceURL and NewServiceURL built from the hosts in force and the
// scheme setting, no resends counted. The start sequence calls it once the settings are open,
// before any call; tests call it again after resetGlobals().
void install();

// The hosts in force: the service host, the upload host and the static-content host.
const std::string& Domain();
const std::string& Domain1();
const std::string& Static();

// Formed at each call from the current hosts.
std::string handlerURL(const std::string& name);
std::string uploadURL();
// Scheme + Static + path; path starts with "/".
std::string staticURL(std::string_view path);
// base + "/" + path, with exactly one slash between them.
std::string joinURL(const std::string& base, std::string_view path);

}  // namespace service

// The base URLs, kept here and read by both modules: the routing step writes them through
// service::setServiceHosts.
namespace ServerCalls {
// Scheme + Domain + "/AppService.svc".
extern std::string ServiceURL;
}  // namespace ServerCalls

namespace ServerCalls_v2 {
// Scheme + Domain + "/AppPictowService.svc".
extern std::string NewServiceURL;
}  // namespace ServerCalls_v2
