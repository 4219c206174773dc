// The analytics service: started with an application key, records named events.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void init(const std::string& appKey) = 0;
    virtual void logEvent(const std::string& name) = 0;
};

// Writes each event to the log (the key itself is never written).
class LogAnalytics : public Analytics {
  public:
    void init(const std::string& appKey) override;
    void logEvent(const std::string& name) override;

  private:
    bool started_ = false;
};

Analytics& analytics();
// Null restores the log one.
void setAnalytics(std::shared_ptr<Analytics> a);

}  // namespace platform
