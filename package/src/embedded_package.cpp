#include "embedded_symbols.h"
#include "package/firmware_package.h"

namespace package {

// The spans view the linked bytes in place: the images exist once, in the
// program's read-only data. The assembler refuses files of other sizes.
FirmwarePackage FirmwarePackage::Embedded() {
  return FirmwarePackage(RecordBytes(ondrel_package_record, kRecordSize),
                         RawImageBytes(ondrel_package_raw, kRawImageSize),
                         ContainerImageBytes(ondrel_package_container, kContainerImageSize));
}

}  // namespace package
