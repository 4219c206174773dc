/*
 * Asks the routing host which hosts to use, then fetches the reference tables. GetRouting chooses
 * the environment from the debug mode, stores the hosts named in the reply and only then starts
 * updateReferenceTables, whose replies land in the globals and in table files. A failed request
 * leaves hosts and tables as they were, yet the caller's callback still runs.
 */
#include "login/Routing.h"

#include <memory>
#include <utility>

#include "platform/core/Json.h"
#include "platform/net/Http.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"

namespace login {

namespace {

using rec::Json;

// A table request's failure: the service log hears of transport failures only.
service::Err tableFailure(const char* logText) {
    // Exchange errors go to the service log; others, and a null error, are only printed, with
    // status -1 for null.
    return [logText](const service::ServiceError* e) {
        if (e && e->kind == service::ServiceError::Kind::Exchange && e->isError) {
            ServerCalls::ClientLog(logText, ServerCalls::ClientLogLevel::Error);
        } else {
            Utils::Print(logText, e ? e->status : -1);
        }
    };
}

// A table reply with a value becomes the global and its table file.
service::Ok keepTable(rec::Record& global, const char* file) {
    // The record is captured by reference and written when the reply arrives, so it must outlive
    // the request. A null value leaves both the global and its file untouched.
    return [&global, file](service::Value d) {
        if (!d) return;
        global = rec::Record(*d);
        Utils::saveTable(*d, file);
    };
}

// The hosts a routing reply names; nothing when its Value is not JSON text of an object.
std::optional<RoutingInfo> routingInfoOf(const Json& reply) {
    // Decoded twice: the reply's value is itself a string such as {"Domain":"a"}, which is parsed
    // again.
    auto text = service::valueOf(&reply, "GetRouting", service::Shape::Text);
    if (!text) return std::nullopt;
    auto info = platform::parseJson(text->get_ref<const std::string&>());
    if (!info || !info->is_object()) return std::nullopt;
    return RoutingInfo(std::move(*info));
}

}  // namespace

std::string routingParam(std::optional<DebugMode> mode) {
    // An unset mode equals none of these, so it gives "Prod".
    if (mode == DebugMode::Full || mode == DebugMode::NoLog99) return "Test";
    if (mode == DebugMode::PreProd || mode == DebugMode::PreProdLog) return "PreProd";
    return "Prod";
}

void GetRouting(std::function<void()> done) {
    Utils::printTimeStamp("Main: before get rouing");
    rec::Body body;
    body.number("version", VERSION).text("param", routingParam(G().DEBUG_MODE));
    // Straight through the HTTP client: the routing host is no service, and a failed routing
    // request is not sent again.
    platform::http::request(
        service::routingURL(), "POST", {{"Content-Type", "application/json"}}, body.dump(),
        [done = std::move(done)](const platform::HttpEvent& e) {
            Utils::printTimeStamp("Main: get routing done");
            std::optional<Json> reply;
            // Stays empty on any other status or on text that does not parse, which leads to the
            // failure branch below.
            if (e.status == 200 && !e.isError) reply = platform::parseJson(e.response);
            if (reply && ServerCalls_v2::isSuccessResponse(&*reply)) {
                if (auto info = routingInfoOf(*reply))
                    service::setRoutedHosts(info->Domain(), info->Domain1(), info->Static());
                else
                    service::setRoutedHosts(std::nullopt, std::nullopt, std::nullopt);
                G().LevelAwardsPath = service::staticURL("/awards/levels/v7/");
                updateReferenceTables();
            } else {
                Utils::Print("GetRouting failed", e.status);
                Utils::ShowGenericReachabilityError(e);
            }
            if (done) done();
        });
}

void updateReferenceTables() {
    // Countries are requested only while the global is empty; the other two tables are requested
    // on each call.
    if (!G().Countries)
        ServerCalls::GetCountries(keepTable(G().Countries, "Countries.db"),
                                  tableFailure("Error getting GetCountries."));
    ServerCalls::GetLevelTable(keepTable(G().LevelTable, "LevelTable.db"),
                               tableFailure("Error getting LevelTable."));
    ServerCalls_v2::GetCategoryRank(
        [](service::Value reply) {
            auto ranks = service::valueOf(reply, "GetCategoryRank");
            if (!ranks) return;
            // Saved before the move on the next line, which empties the value.
            Utils::saveTable(*ranks, "CategoryRanks.db");
            G().CategoryRanks = rec::Record(std::move(*ranks));
        },
        tableFailure("Error getting CategoryRank."));
}

}  // namespace login
