// Identification of the current drive.
#include "app/identify_drive.h"

namespace app {

void IdentifyDrive(Program& /*program*/) {}

}  // namespace app
