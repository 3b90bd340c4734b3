#include "update/flash_update.h"

namespace update {

void bbFlashClick(app::Program& /*program*/, const UpdateWindow& /*window*/,
                  const std::function<void()>& /*identify_current_drive*/) {}

}  // namespace update
