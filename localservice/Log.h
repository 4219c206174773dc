// One line per event, to a sink the program chooses (stderr for the program, a buffer in tests).
// Lines never carry a request body: bodies hold passwords.
#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace localservice {

class Log {
  public:
    using Sink = std::function<void(const std::string& line)>;

    explicit Log(Sink sink = {});
    void line(const std::string& text);

  private:
    std::mutex m_;
    Sink sink_;
};

}  // namespace localservice
