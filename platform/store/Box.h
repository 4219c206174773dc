// Named key-value boxes with automatic saving: every set is durable when it returns, except while
// another process holds the file: then it waits in memory, is read back, and goes in later.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using BoxValue = nlohmann::ordered_json;

class Box {
  public:
    // Opens (or creates) the box of this name in the documents folder.
    static std::shared_ptr<Box> open(const std::string& name);
    virtual ~Box() = default;
    // Absent when the key holds nothing.
    virtual std::optional<BoxValue> get(const std::string& key) const = 0;
    // Storing absent (or a JSON null) removes the key.
    virtual void set(const std::string& key, const std::optional<BoxValue>& value) = 0;
    virtual std::vector<std::string> keys() const = 0;
    const std::string& name() const { return name_; }

  protected:
    std::string name_;
};
using BoxPtr = std::shared_ptr<Box>;

// Closes every open box (tests, before a data root is thrown away).
void closeAllBoxes();

}  // namespace platform
