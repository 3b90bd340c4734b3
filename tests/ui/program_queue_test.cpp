// The program thread's event queue: order, ticks that pile up, the wait.
#include <gtest/gtest.h>

#include <thread>

#include "ui/threaded/program_queue.h"

namespace ui::threaded {
namespace {

using Tick = ProgramQueue::Tick;

// Takes the next event and records a failure if it is not a tick, then returns an empty Tick so
// later checks fail instead of std::get throwing.
Tick TakeTick(ProgramQueue& queue) {
  const ProgramQueue::Event event = queue.Take();
  EXPECT_TRUE(std::holds_alternative<Tick>(event));
  return std::holds_alternative<Tick>(event) ? std::get<Tick>(event) : Tick{};
}

// Five pushes leave three events: timer 1's ticks 11 and 12 merge into its tick already waiting at
// the first place, ahead of the work and timer 2's tick.
TEST(ProgramQueueTest, TicksOfOneTimerThatPileUpAreTakenAsOneAtTheFirstOnesPlace) {
  ProgramQueue queue;
  int worked = 0;
  queue.PushTick(1, 10);
  queue.Push([&] { ++worked; });
  queue.PushTick(1, 11);
  queue.PushTick(2, 5);
  queue.PushTick(1, 12);
  EXPECT_EQ(queue.Size(), 3u);

  const Tick first = TakeTick(queue);
  EXPECT_EQ(first.timer, 1u);
  EXPECT_EQ(first.generation, 12u) << "the waiting tick takes the newest generation";
  queue.PushTick(1, 13);  // taken already: this one queues again, at the end
  std::get<ProgramQueue::Work>(queue.Take())();
  EXPECT_EQ(worked, 1);
  EXPECT_EQ(TakeTick(queue).timer, 2u);
  EXPECT_EQ(TakeTick(queue).generation, 13u);
  EXPECT_FALSE(queue.TryTake().has_value());
}

TEST(ProgramQueueTest, TakeWaitsForAnEventFromAnotherThread) {
  ProgramQueue queue;
  // The thread pushes an answer for box 7; Take on this thread blocks until it arrives.
  std::thread gui([&] { queue.PushAnswer(7, MessageAnswer::Yes); });
  const ProgramQueue::Event event = queue.Take();
  gui.join();
  ASSERT_TRUE(std::holds_alternative<ProgramQueue::Answer>(event));
  EXPECT_EQ(std::get<ProgramQueue::Answer>(event).box, 7u);
  EXPECT_EQ(std::get<ProgramQueue::Answer>(event).answer, MessageAnswer::Yes);
}

}  // namespace
}  // namespace ui::threaded
