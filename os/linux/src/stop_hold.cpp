/*
 * Counts the live Hold objects in one atomic; Held is true while that count is above zero.
 */
#include "stop_hold.h"

#include <atomic>

namespace os::stop_hold {
namespace {

std::atomic<int> g_holds{0};

}  // namespace

Hold::Hold() { ++g_holds; }

Hold::~Hold() { --g_holds; }

bool Held() { return g_holds.load() > 0; }

}  // namespace os::stop_hold
