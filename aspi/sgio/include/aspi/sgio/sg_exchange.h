// One command through the sg driver, submitted and collected apart: write(2)
// hands it to the driver, read(2) takes the reply. A wait that a signal breaks
// (a stopped and continued process, a debugger attaching) is taken up again at
// the collecting, which can never send the command a second time; the SG_IO
// ioctl does both in one call, and a restarted call would submit it anew.
#pragma once

#include <scsi/sg.h>

#include "aspi/sgio/sg_device.h"

namespace aspi::sgio {

// The system calls on one open sg node, behind a seam that tests replace.
// Each returns 0 or the errno.
class SgNode {
 public:
  virtual ~SgNode() = default;
  // write(2): the driver takes the command and starts it.
  virtual int Submit(sg_io_hdr_t& header) = 0;
  // poll(2) until a reply is ready to be read.
  virtual int AwaitReply() = 0;
  // read(2): the reply fills header and the data and sense buffers named when
  // submitting; EAGAIN while no reply is ready.
  virtual int Collect(sg_io_hdr_t& header) = 0;
};

// Submits the command once and collects its reply, waiting again when a signal
// interrupts the wait or the reply is not ready yet.
PassThroughResult Exchange(SgNode& node, const pass_through::PassThroughRequest& request);

}  // namespace aspi::sgio
