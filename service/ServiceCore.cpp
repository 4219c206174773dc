/*
 * Posts the requests of the service methods and turns the replies into calls to ok or err, where
 * those are given. The senders do not look at a row's guard, so a caller runs passGuard first and
 * stops when it returns false. The first service picks d out of the reply, the second service and
 * the handlers share judgeEnvelope and failEnvelope, and an upload is judged by its status alone.
 * Callbacks hold the Row by reference, so a row must outlive its request. The ServiceError passed
 * to err lives on the stack and must be copied to be kept.
 */
#include "service/ServiceCore.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>

#include "platform/core/Json.h"
#include "platform/core/Paths.h"
#include "platform/core/Timer.h"
#include "platform/net/Encoding.h"
#include "service/ServiceContext.h"
#include "service/ServiceURL.h"

namespace service::core {
namespace {

const platform::Headers& jsonHeaders() {
    static const platform::Headers h{{"Content-Type", "application/json"}};
    return h;
}

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot make a measured duration negative.
double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void logRequest(const Row& row, const std::string& url, const platform::Headers& headers,
                const std::string& body, bool isMultipart) {
    // Leaves before any line is put together, so a silent log costs no string building.
    if (!ctx::logging()) return;
    ctx::print("---=== " + url + " ===---");
    for (const auto& [name, value] : headers) ctx::print(name + ": " + value);
    // The URL and headers are already printed here; a secret row holds back the body only.
    if (row.secret) return;
    // A multipart body may carry a whole image, so its size stands in for its bytes.
    if (isMultipart)
        ctx::print("multipart form, " + std::to_string(body.size()) + " bytes");
    else
        ctx::print(body);
}

void logBanner(const Row& row) {
    for (int i = 0; i < 3; ++i) ctx::print("ERROR");
    ctx::print(std::string(row.name) + " error");
    for (int i = 0; i < 3; ++i) ctx::print("ERROR");
}

// Copies the exchange and leaves Message and body empty; failEnvelope adds a Message, while the
// first service and the upload pass the record on as it is.
ServiceError failureRecord(const platform::HttpEvent& ev) {
    ServiceError e;
    e.kind = ServiceError::Kind::Exchange;
    e.status = ev.status;
    e.isError = ev.isError;
    e.response = ev.response;
    return e;
}

// Second service and handlers: the failure record with its Message.
void failEnvelope(const Row& row, const platform::HttpEvent& ev, const Err& err) {
    // The banner is printed even when there is no err to call, so the log is the one trace of such
    // a failure.
    logBanner(row);
    ServiceError e = failureRecord(ev);
    e.Message = "unknown error";
    if (err) err(&e);
}

// A status-200 reply of the second service or a handler.
void judgeEnvelope(const Row& row, const platform::HttpEvent& ev, const Ok& ok, const Err& err,
                   const char* parseLabel) {
    auto started = Clock::now();
    // A reply that does not parse becomes a discarded value, which stays distinct from the valid
    // JSON text null: the first ends in err, the second in ok with no value.
    Json parsed = platform::parseJson(ev.response).value_or(Json(Json::value_t::discarded));
    if (ctx::measureParsing()) ctx::console(parseLabel + std::to_string(secondsSince(started)));
    if (parsed.is_discarded()) {
        ctx::print(std::string(row.name) + ": the reply is not JSON");
        // The record keeps status 200 here, so err cannot tell this case by the status; Message is
        // "unknown error" and response holds the raw text.
        failEnvelope(row, ev, err);
        return;
    }
    if (!isSuccessResponse(&parsed)) {
        logBanner(row);
        ServiceError e;
        e.kind = ServiceError::Kind::Rejected;
        e.status = ev.status;
        e.isError = ev.isError;
        e.response = ev.response;
        // Message is read from the top level before parsed is moved into e.body on the next step;
        // the other way round it would look into a moved-from value. A Message inside d is found
        // later by messageToShow.
        e.Message = rec::asText(
            parsed.is_object() && parsed.contains("Message") ? &parsed["Message"] : nullptr);
        e.body = std::make_shared<Json>(std::move(parsed));
        if (err) err(&e);
        return;
    }
    if (!ok) return;
    // A JSON null carries no value, as an absent d does on the first service.
    if (parsed.is_null())
        ok(nullptr);
    else
        ok(std::make_shared<Json>(std::move(parsed)));
}

// One count per full URL, shared by all second-service calls. Nothing locks the map, so the
// senders and their callbacks have to run on one thread.
std::map<std::string, int>& resendCounts() {
    static std::map<std::string, int> counts;
    return counts;
}

}  // namespace

void forgetResendCounts() {
    resendCounts().clear();
}

// A non-null IsSuccess at the top level decides alone, and d is consulted only without it. So
// {"d":{"IsSuccess":false}} fails, {"IsSuccess":true,"d":{"IsSuccess":false}} succeeds, and the
// text "false" counts as success because it is not a boolean. A missing body, or one that is not
// an object, also succeeds.
bool isSuccessResponse(const Json* body) {
    if (!body || !body->is_object()) return true;
    auto top = body->find("IsSuccess");
    if (top != body->end() && !top->is_null()) return !(top->is_boolean() && !top->get<bool>());
    auto d = body->find("d");
    if (d == body->end() || !d->is_object()) return true;
    auto inner = d->find("IsSuccess");
    if (inner == d->end() || inner->is_null()) return true;
    return !(inner->is_boolean() && !inner->get<bool>());
}

bool passGuard(const Row& row, const Err& err) {
    if (row.guard == Guard::NoPlayerNeeded || ctx::hasCurrentUser()) return true;
    ctx::print(std::string(row.name) + ": no current user, nothing sent");
    // err goes through a zero-delay timer with its own copy of the callback, so it does not depend
    // on the caller's err still being there. QuietWithoutPlayer skips this and leaves just the log
    // line.
    if (row.guard == Guard::ErrWithoutPlayer && err)
        platform::timer::performWithDelay(0, [err] { err(nullptr); });
    return false;
}

void sendServiceRequest(const Row& row, const Json& record, Ok ok, Err err) {
    std::string url = joinURL(ServerCalls::ServiceURL, row.path);
    platform::http::request(
        url, "POST", jsonHeaders(), platform::toJsonText(record),
        [&row, ok = std::move(ok), err = std::move(err)](const platform::HttpEvent& ev) {
            // Captures by reference because it runs only inside this callback. The log line comes
            // before the check for err, so a failure is logged even when nobody listens.
            auto fail = [&](const platform::HttpEvent& failed) {
                if (!row.silent)
                    ctx::print(row.errLog.empty() ? std::string(row.name) + " error"
                                                  : std::string(row.errLog));
                if (!err) return;
                if (row.errWithoutValue) {
                    err(nullptr);
                    return;
                }
                ServiceError e = failureRecord(failed);
                err(&e);
            };
            if (ev.status != 200 || ev.isError) {
                fail(ev);
                return;
            }
            Value value;
            // With Reply::Nothing neither branch runs: value stays empty and the body is not
            // looked at.
            if (row.reply == Reply::Exchange) {
                value = std::make_shared<Json>(Json{
                    {"status", ev.status}, {"isError", ev.isError}, {"response", ev.response}});
            } else if (row.reply == Reply::Payload && !ev.response.empty()) {
                // An empty body is an absent d; only a body that says something must decode.
                auto parsed = platform::parseJson(ev.response);
                if (!parsed) {
                    if (!row.silent) ctx::print(std::string(row.name) + ": the reply is not JSON");
                    // An undecodable body goes the way of a failed exchange, though its record
                    // carries status 200.
                    fail(ev);
                    return;
                }
                // A reply that is valid JSON but no object, or whose d is absent or null, still
                // reaches ok, with an empty value.
                if (parsed->is_object()) {
                    auto d = parsed->find("d");
                    if (d != parsed->end() && !d->is_null())
                        value = std::make_shared<Json>(std::move(*d));
                }
            }
            if (!row.silent)
                ctx::print(row.okLog.empty() ? std::string(row.name) + " success"
                                             : std::string(row.okLog));
            if (ok) ok(std::move(value));
        });
}

namespace {

constexpr int kMaxResends = 3;

// `resent`: how often this very request was sent again already. The count per URL is shared by
// every call in flight; each request also stops after its own third resend, so a call that
// starts again on a count another call gave up still goes at most four times.
void sendSecond(const Row& row, std::string text, Ok ok, Err err, int resent) {
    std::string url = joinURL(ServerCalls_v2::NewServiceURL, row.path);
    logRequest(row, url, jsonHeaders(), text, false);
    // Taken anew for each resend, so the measured time covers one attempt and not the whole
    // series.
    auto started = Clock::now();
    // The body needs its own copy: text is moved into the callback within the same call, and the
    // order in which arguments are evaluated is not fixed. The callback keeps text for a possible
    // resend.
    std::string body = text;
    platform::http::request(url, "POST", jsonHeaders(), body,
                            [&row, url, started, resent, text = std::move(text), ok = std::move(ok),
                             err = std::move(err)](const platform::HttpEvent& ev) mutable {
                                if (ctx::measureNetwork())
                                    ctx::console("************* SERVICE RESPONCE: " +
                                                 std::to_string(secondsSince(started)));
                                auto& counts = resendCounts();
                                if (ev.status == 200 && !ev.isError) {
                                    // A success clears the count, so the next call to this URL has
                                    // its full three resends again.
                                    counts.erase(url);
                                    judgeEnvelope(row, ev, ok, err, "************* PARCE TIME--: ");
                                    return;
                                }
                                // Only what never left is safe to send again: a time-out or a
                                // dropped connection may have reached the server, which would then
                                // act on it twice.
                                if (ev.status == -1 && ev.notSent) {
                                    auto it = counts.find(url);
                                    int made = it == counts.end() ? 0 : it->second;
                                    // For a lone call that never leaves, made and resent go 0, 1,
                                    // 2 and each time it is sent again; at 3 the count is erased
                                    // and err is called after four sends.
                                    if (made < kMaxResends && resent < kMaxResends) {
                                        counts[url] = made + 1;
                                        // The callback is mutable so that text, ok and err can be
                                        // moved on to the next attempt. They are empty afterwards,
                                        // hence the return right behind this call.
                                        sendSecond(row, std::move(text), std::move(ok),
                                                   std::move(err), resent + 1);
                                        return;
                                    }
                                    counts.erase(url);
                                }
                                failEnvelope(row, ev, err);
                            });
}

}  // namespace

void sendNewServiceRequest(const Row& row, std::string text, Ok ok, Err err) {
    sendSecond(row, std::move(text), std::move(ok), std::move(err), 0);
}

void sendHandlerRequest(const Row& row, HandlerBody body, Ok ok, Err err) {
    std::string url = handlerURL(std::string(row.path));
    // Refers to the headers inside body or to the static JSON ones without copying. The multipart
    // headers must come from the same form as the text, as they name the boundary that separates
    // its parts.
    const platform::Headers& headers = body.isMultipart ? body.headers : jsonHeaders();
    logRequest(row, url, headers, body.text, body.isMultipart);
    auto started = Clock::now();
    // Unlike the second service, a handler request is sent once, whatever the failure.
    platform::http::request(
        url, "POST", headers, body.text,
        [&row, started, ok = std::move(ok), err = std::move(err)](const platform::HttpEvent& ev) {
            if (ctx::measureNetwork())
                ctx::console("************* SERVICE RESPONCE: " +
                             std::to_string(secondsSince(started)));
            if (ev.status == 200 && !ev.isError)
                judgeEnvelope(row, ev, ok, err, "************* PARCE TIME: ");
            else
                failEnvelope(row, ev, err);
        });
}

void sendUpload(const Row&, HandlerBody body, Ok ok, Err err) {
    platform::http::request(
        uploadURL(), "POST", body.headers, body.text,
        [ok = std::move(ok), err = std::move(err)](const platform::HttpEvent& ev) {
            if (ev.status == 200 && !ev.isError) {
                if (ok) ok(nullptr);
                return;
            }
            ServiceError e = failureRecord(ev);
            if (err) err(&e);
        });
}

std::string decimalText(double v) {
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9e15)
        return std::to_string(static_cast<int64_t>(v));
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

void failBeforeSending(const Row& row, const Err& err) {
    ctx::print(std::string(row.name) + ": the request cannot be formed, nothing sent");
    if (!err) return;
    // The timer fires after this function has returned, so err is copied, while row is only
    // referenced and must still exist then.
    platform::timer::performWithDelay(0, [&row, err] {
        ServiceError e;
        // Matches what failEnvelope gives for these two families; the other two get no Message.
        // The status stays at its default of -1.
        if (row.family == Family::Second || row.family == Family::Handler)
            e.Message = "unknown error";
        err(&e);
    });
}

struct Form::Impl {
    platform::MultipartFormData data = platform::MultipartFormData::New();
};

Form::Form() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
Form::~Form() = default;

Form& Form::field(const std::string& name, const std::string& value) {
    impl_->data.addField(name, value);
    return *this;
}

bool Form::file(const std::string& name, const std::string& fileName, platform::Folder folder) {
    auto path = platform::pathFor(fileName, folder);
    if (!path) return false;
    // Only the last part of the path is sent as the file's name: "a/b/pic.jpg" gives "pic.jpg".
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    std::string ownName = fileName.substr(fileName.find_last_of('/') + 1);
    return impl_->data.addFile(name, *path, "image/jpeg", ownName);
}

HandlerBody Form::done() {
    return {true, impl_->data.body(), impl_->data.headers()};
}

}  // namespace service::core
