#pragma once

#include <memory>

#include "http/service-config.hpp"

namespace kobrel::service {

// The stand-in training service: opens its database under the data folder, registers every
// endpoint and serves on a thread pool.
class ServiceServer {
  public:
    explicit ServiceServer(ServiceConfig config);
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    // Binds the configured address (port 0 picks a free one); answers the bound port. Throws
    // std::runtime_error when the address cannot be bound.
    int bind();
    // Serves until stop() is called. Call after bind().
    void run();
    // Safe from any thread, also while run() is still starting; run() returns once the
    // requests already whole are answered (at once when stop() came first).
    void stop();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kobrel::service
