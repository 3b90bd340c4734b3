/*
 * Opens a fresh connection to the system bus on each call; null when sd-bus cannot.
 */
#include "login_manager.h"

namespace os::login_manager {

Bus OpenSystemBus() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) return nullptr;
  return Bus(bus);
}

}  // namespace os::login_manager
