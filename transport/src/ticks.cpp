/*
 * Uses Timer1's Tag as a tick counter. RestartTickCount zeroes it. Timer1Timer counts it up and,
 * at 70, publishes completion into the request's status. WaitTicks pumps messages until the count
 * reaches n.
 */
#include "transport/ticks.h"

#include "tick_count.h"
#include "ui/application.h"
#include "ui/timer.h"

namespace transport {
namespace {

constexpr std::int32_t kCompletionTicks = 70;

}  // namespace

void RestartTickCount(Transport& transport) {
  if (transport.Timer1 == nullptr) return;
  transport.Timer1->SetEnabled(true);
  transport.Timer1->SetTag(0);
}

void Timer1Timer(Transport& transport) {
  ui::Timer* timer = transport.Timer1;
  if (timer == nullptr) return;
  // Disabling here also ends WaitTicks' loop when n is above 70.
  if (timer->Tag() == kCompletionTicks) {
    aspi::PublishStatus(transport.RequestBlock().SRB_Status, aspi::SS_COMP);
    timer->SetEnabled(false);
  } else {
    timer->SetTag(timer->Tag() + 1);
  }
}

void WaitTicks(Transport& transport, std::int32_t n) {
  ui::Timer* timer = transport.Timer1;
  if (timer == nullptr || transport.App == nullptr) return;
  // The count starts from zero now; with n at or below 0 no messages are processed.
  RestartTickCount(transport);
  while (timer->Tag() < n && timer->Enabled()) transport.App->ProcessMessages();
  timer->SetEnabled(false);
}

}  // namespace transport
