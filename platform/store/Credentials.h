// The secure credential store: secrets by name, never written in the clear, never logged.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The name under which the game keeps the player's password.
inline constexpr const char* kPasswordCredential = "Password";

// Answers always arrive later on the main loop, never inside the call.
class CredentialStore {
  public:
    using Done = std::function<void(bool ok)>;
    using Found = std::function<void(const std::optional<std::string>& secret)>;
    virtual ~CredentialStore() = default;
    virtual void set(const std::string& name, const std::string& secret, Done done = {}) = 0;
    virtual void get(const std::string& name, Found found) = 0;
    virtual void remove(const std::string& name, Done done = {}) = 0;
};

// Secrets held in memory for the life of the process (tests, and the fallback below).
class MemoryCredentialStore : public CredentialStore {
  public:
    void set(const std::string& name, const std::string& secret, Done done = {}) override;
    void get(const std::string& name, Found found) override;
    void remove(const std::string& name, Done done = {}) override;

  private:
    std::map<std::string, std::string> secrets_;
};

// The blocking calls of a secret service; they run on the store's worker thread only.
class SecretBackend {
  public:
    virtual ~SecretBackend() = default;
    virtual bool store(const std::string& name, const std::string& secret) = 0;
    // ok is false when the service failed; an absent secret with ok true means none is stored.
    virtual std::optional<std::string> lookup(const std::string& name, bool& ok) = 0;
    virtual bool clear(const std::string& name) = 0;
};

// The desktop's Secret Service through libsecret.
std::unique_ptr<SecretBackend> makeLibsecretBackend();

// Runs a backend on one worker thread and hands its answers to the loop. A call that fails, or
// finds no answer within timeoutMs of the runtime's clock, switches the store to memory for the
// rest of the run (one log line), because there may be no service at all, and a locked keyring
// or a service that never starts can hold a call for 25 s.
class WorkerCredentialStore : public CredentialStore {
  public:
    explicit WorkerCredentialStore(std::unique_ptr<SecretBackend> backend, double timeoutMs = 3000);
    ~WorkerCredentialStore() override;
    WorkerCredentialStore(const WorkerCredentialStore&) = delete;
    WorkerCredentialStore& operator=(const WorkerCredentialStore&) = delete;

    void set(const std::string& name, const std::string& secret, Done done = {}) override;
    void get(const std::string& name, Found found) override;
    void remove(const std::string& name, Done done = {}) override;
    bool inMemoryOnly() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// The store the game uses; the libsecret one unless another is set (tests set a memory one).
CredentialStore& credentials();
// Null restores the libsecret store.
void setCredentials(std::shared_ptr<CredentialStore> store);

}  // namespace platform
