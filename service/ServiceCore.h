// The senders shared by ServerCalls and ServerCalls_v2, and the rows that describe every method.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Http.h"
#include "service/ServiceRecords.h"

namespace service::core {

// What a method does when no player is logged in.
enum class Guard {
    ErrWithoutPlayer,    // logs, sends nothing, calls err with no value
    QuietWithoutPlayer,  // logs, sends nothing, calls nothing
    NoPlayerNeeded,      // sends whether or not a player is logged in
};

enum class Family { First, Second, Handler, Upload };

// What a first-service method hands to ok.
enum class Reply {
    Payload,   // d of the decoded body
    Nothing,   // no value; the body is not decoded
    Exchange,  // the exchange record itself, not decoded
};

// One method: written with designated initializers, so a row names only what it sets.
struct Row {
    std::string_view name = {};
    std::string_view path = {};  // the path, handler name or upload page
    Family family = Family::First;
    Guard guard = Guard::ErrWithoutPlayer;
    Reply reply = Reply::Payload;
    bool errWithoutValue = false;  // err gets no value on any failure
    bool secret = false;           // the body carries a password: never logged
    std::string_view okLog = {};   // log lines of the outcome, first service
    std::string_view errLog = {};
    bool silent = false;  // the outcome is not even logged
};

// The success rule of the second service and the handlers: false only when IsSuccess (top
// level, else of d) is the boolean false.
bool isSuccessResponse(const Json* body);

// Second service: every URL starts again with no resends counted.
void forgetResendCounts();

// Applies the row's guard; false when the call must stop here (already handled).
bool passGuard(const Row& row, const Err& err);

// First service: ServiceURL + "/" + path.
void sendServiceRequest(const Row& row, const Json& record, Ok ok, Err err);
// Second service: NewServiceURL + "/" + path, sent again (at most three times) while it never
// leaves: refused, no route, no name, a failed TLS handshake.
void sendNewServiceRequest(const Row& row, std::string text, Ok ok, Err err);

struct HandlerBody {
    bool isMultipart = false;
    std::string text;
    platform::Headers headers;  // the multipart builder's, when isMultipart
};
void sendHandlerRequest(const Row& row, HandlerBody body, Ok ok, Err err);
// The upload: posted as is, success is status 200 alone.
void sendUpload(const Row& row, HandlerBody body, Ok ok, Err err);

// A request that cannot be formed (a file name refused by its folder): err later, as a failed
// exchange with no status.
void failBeforeSending(const Row& row, const Err& err);

// A multipart form built with the platform's builder.
class Form {
  public:
    Form();
    ~Form();
    Form& field(const std::string& name, const std::string& value);
    // False when the file cannot be named inside its folder.
    bool file(const std::string& name, const std::string& fileName, platform::Folder folder);
    HandlerBody done();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A number as the decimal text a form field carries ("0", "12.5").
std::string decimalText(double v);

}  // namespace service::core
