// The application object: title, forms, the event loop and modal message boxes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/backend.h"
#include "ui/form.h"
#include "ui/message_box.h"

namespace ui {

class Application {
 public:
  explicit Application(Backend& backend);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();  // destroys the forms, the last created first

  Backend& GetBackend() const { return backend_; }

  void Initialize();
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);

  // Creates a form owned by the application, sets reference to it, then runs its
  // DoCreate. The first form created is the main form.
  template <class T, class... Args>
  T& CreateForm(T*& reference, Args&&... args) {
    auto form = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& created = *form;
    reference = &created;
    Adopt(std::move(form));
    created.DoCreate();
    return created;
  }
  Form* MainForm() const { return main_form_; }
  const std::vector<std::unique_ptr<Form>>& Forms() const { return forms_; }

  // Shows the main form (unless termination is already requested) and dispatches
  // events until it is. An exception escaping a handler is shown and the loop goes on.
  void Run();
  // Takes effect once the running handler has returned to the loop.
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();

  // Runs one event's handler for a backend. An exception (std::exception) that
  // escapes it is shown and goes no further, so whatever loop dispatched the
  // event (the main loop, a wait, a modal box) carries on.
  void Dispatch(const std::function<void()>& handler);

  MessageAnswer MessageBox(const MessageBoxRequest& request);
  // The platform's standard display of an exception: a box with its message.
  void ShowException(const std::string& message);

  // Thread-safe: work runs on the program's thread at the next dispatch.
  void Post(std::function<void()> work);
  void BringToFront();
  // Thread-safe: a later start of the program asks for this one (Backend::RequestFront).
  void RequestFront();

 private:
  void Adopt(std::unique_ptr<Form> form);

  Backend& backend_;
  std::string title_;
  std::vector<std::unique_ptr<Form>> forms_;
  Form* main_form_ = nullptr;
  bool terminated_ = false;
};

}  // namespace ui
