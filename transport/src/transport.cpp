#include "transport/transport.h"

#include <mutex>
#include <thread>

namespace transport {
namespace {

// Memory that an ASPI manager may still write into is never given back, not even
// when its transport ends; it stays reachable here until the process ends.
template <class Request>
void KeepForTheRestOfTheProcess(std::vector<std::unique_ptr<Request>> requests) {
  static std::mutex guard;
  static auto* kept = new std::vector<std::unique_ptr<Request>>();
  const std::lock_guard lock(guard);
  for (auto& request : requests) kept->push_back(std::move(request));
}

}  // namespace

Transport::Transport(os::System& system)
    : system_(system),
      request_(std::make_unique<Request>()),
      clock_([] { return std::chrono::steady_clock::now(); }),
      pause_([](std::chrono::steady_clock::duration pause) { std::this_thread::sleep_for(pause); }) {}

Transport::~Transport() {
  if (RequestAbandoned()) {
    KeepForTheRestOfTheProcess(std::move(abandoned_));
    return;
  }
  if (AspiModule != nullptr) system_.FreeLibrary(AspiModule);
}

void Transport::AbandonRequest() {
  abandoned_.push_back(std::move(request_));
  request_ = std::make_unique<Request>();
}

}  // namespace transport
