// One command through the sg driver's submit and collect calls, with the calls
// replaced: an interrupted wait collects the reply and never submits again.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "aspi/sgio/sg_exchange.h"

namespace aspi::sgio {
namespace {

// The node's answers to each call, in order, and what was asked of it.
class ScriptedNode final : public SgNode {
 public:
  // Each deque is consumed front first by Next, and an empty one answers 0, so a call the test did
  // not script succeeds. Submit starts with a single 0 so that a default node accepts the command.
  std::deque<int> submit_results{0};
  std::deque<int> await_results;
  std::deque<int> collect_results;
  // Collect copies only these five fields into the caller's header, and only when its scripted
  // result is 0; a failed collect leaves the header as it was.
  sg_io_hdr_t reply{};  // what a successful collect fills in
  std::vector<std::string> calls;
  // A copy of the header as Submit got it, so the test can check its pointers, lengths and timeout
  // after Exchange has returned.
  sg_io_hdr_t submitted{};

  int Submit(sg_io_hdr_t& header) override {
    calls.push_back("submit");
    // The copy is taken before the scripted result is returned, so a refused submit is recorded
    // too.
    submitted = header;
    return Next(submit_results);
  }
  int AwaitReply() override {
    calls.push_back("await");
    return Next(await_results);
  }
  int Collect(sg_io_hdr_t& header) override {
    calls.push_back("collect");
    const int result = Next(collect_results);
    if (result == 0) {
      header.status = reply.status;
      header.host_status = reply.host_status;
      header.driver_status = reply.driver_status;
      header.resid = reply.resid;
      header.sb_len_wr = reply.sb_len_wr;
    }
    return result;
  }

 private:
  // Returning 0 on empty lets a test script only the failing call and leave the rest to succeed.
  static int Next(std::deque<int>& results) {
    if (results.empty()) return 0;
    const int result = results.front();
    results.pop_front();
    return result;
  }
};

class SgExchangeTest : public ::testing::Test {
 protected:
  PassThroughResult Send(ScriptedNode& node) {
    // The eight-minute timeout is expected at the driver in milliseconds: 8 × 60 × 1000 = 480000,
    // as the first test checks.
    return Exchange(node, {cdb, pass_through::DataDirection::kIn, data, sense, std::chrono::minutes(8)});
  }
  // Only three bytes are given; the other nine are zero, and cmd_len is still expected to be the
  // array's full 12.
  std::array<std::uint8_t, 12> cdb{0xf3, 0x0f, 0x80};  // ProgramFlash
  std::array<std::uint8_t, 36> data{};
  std::array<std::uint8_t, 64> sense{};
};

TEST_F(SgExchangeTest, TheCommandGoesToTheDriverAsAVersion3RequestAndItsReplyComesBack) {
  ScriptedNode node;
  node.reply.status = 0x02;
  node.reply.driver_status = 0x08;
  node.reply.resid = 4;
  node.reply.sb_len_wr = 18;
  const PassThroughResult result = Send(node);
  EXPECT_EQ(node.calls, (std::vector<std::string>{"submit", "await", "collect"}));
  EXPECT_EQ(node.submitted.interface_id, 'S');
  EXPECT_EQ(node.submitted.dxfer_direction, SG_DXFER_FROM_DEV);
  EXPECT_EQ(node.submitted.cmd_len, 12);
  EXPECT_EQ(node.submitted.cmdp, cdb.data());
  EXPECT_EQ(node.submitted.dxferp, data.data());
  EXPECT_EQ(node.submitted.dxfer_len, 36u);
  EXPECT_EQ(node.submitted.sbp, sense.data());
  EXPECT_EQ(node.submitted.mx_sb_len, 64);
  EXPECT_EQ(node.submitted.timeout, 480'000u);
  EXPECT_FALSE(result.os_error);
  EXPECT_EQ(result.scsi_status, 0x02);
  EXPECT_EQ(result.delivery, pass_through::Delivery::kDelivered);  // the driver byte only says sense came
  EXPECT_EQ(result.residual, 4);
  EXPECT_EQ(result.sense_length, 18u);
}

// A stopped and continued process, a debugger attaching: the wait breaks off.
TEST_F(SgExchangeTest, AnInterruptedWaitCollectsTheReplyWithoutSubmittingAgain) {
  ScriptedNode node;
  // Traced: await EINTR, collect EINTR, await 0, collect EAGAIN, await 0, collect 0. Neither EINTR
  // nor EAGAIN ends the exchange, and the fourth await result is never used.
  node.await_results = {EINTR, 0, 0, 0};
  node.collect_results = {EINTR, EAGAIN, 0};
  node.reply.status = 0x00;
  const PassThroughResult result = Send(node);
  EXPECT_EQ(node.calls, (std::vector<std::string>{"submit", "await", "collect", "await", "collect", "await",
                                                  "collect"}));
  EXPECT_FALSE(result.os_error);
}

TEST_F(SgExchangeTest, AFailureToSubmitOrToCollectFailsTheCommandWithoutRepeatingIt) {
  struct Case {
    const char* name;
    std::deque<int> submit;
    std::deque<int> await;
    std::deque<int> collect;
    int os_error;
    std::vector<std::string> calls;
  };
  // In each case the last call listed is the one that fails, and nothing follows it. An EINTR on
  // submit is reported as the error, unlike an EINTR while waiting.
  const Case cases[] = {
      {"submit refused", {EBUSY}, {}, {}, EBUSY, {"submit"}},
      {"submit interrupted", {EINTR}, {}, {}, EINTR, {"submit"}},
      {"device gone while waiting", {0}, {ENODEV}, {}, ENODEV, {"submit", "await"}},
      {"device gone at collecting", {0}, {0}, {ENODEV}, ENODEV, {"submit", "await", "collect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedNode node;
    node.submit_results = c.submit;
    node.await_results = c.await;
    node.collect_results = c.collect;
    EXPECT_EQ(Send(node).os_error.code, c.os_error);
    EXPECT_EQ(node.calls, c.calls);
  }
}

}  // namespace
}  // namespace aspi::sgio
