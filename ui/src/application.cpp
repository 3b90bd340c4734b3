#include "ui/application.h"

#include <exception>

namespace ui {

Application::Application(Backend& backend) : backend_(backend) {}

Application::~Application() {
  main_form_ = nullptr;
  while (!forms_.empty()) {
    // Out of the list before it goes, so the list never holds a dying form.
    const std::unique_ptr<Form> last = std::move(forms_.back());
    forms_.pop_back();
  }
}

// The application object needs no preparation of its own; the call is kept
// because start-up makes it, in this order, before anything else.
void Application::Initialize() {}

void Application::SetTitle(std::string title) { title_ = std::move(title); }

void Application::Adopt(std::unique_ptr<Form> form) {
  if (main_form_ == nullptr) main_form_ = form.get();
  forms_.push_back(std::move(form));
}

void Application::Run() {
  if (main_form_ == nullptr) return;
  if (!terminated_) main_form_->Show();
  while (!terminated_) ProcessMessages();
}

void Application::Terminate() { terminated_ = true; }

void Application::ProcessMessages() { backend_.ProcessMessages(*this); }

void Application::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error.what());
  }
}

MessageAnswer Application::MessageBox(const MessageBoxRequest& request) {
  return backend_.ShowMessageBox(*this, request);
}

void Application::ShowException(const std::string& message) {
  MessageBox({message, std::nullopt, MessageButtons::Ok, MessageIcon::Error});
}

void Application::Post(std::function<void()> work) {
  backend_.Post([this, work = std::move(work)] { Dispatch(work); });
}

void Application::BringToFront() { backend_.BringToFront(*this); }

void Application::RequestFront() { backend_.RequestFront(*this); }

}  // namespace ui
