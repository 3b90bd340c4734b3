// Components and controls: plain objects holding the properties the program uses.
// Every change is reported to the application's backend, which draws it (or, in
// tests, keeps it inspectable); user input comes back through the User* calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/types.h"

namespace ui {

class Application;
class Form;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::int32_t Tag() const { return tag_; }
  void SetTag(std::int32_t tag) { tag_ = tag; }

 private:
  std::string name_;
  std::int32_t tag_ = 0;
};

class Control : public Component {
 public:
  // A child control names its parent (a form or a panel), which must outlive it:
  // declare children after their parent.
  explicit Control(Control& parent);
  ~Control() override;

  Application& App() const { return *app_; }
  Control* Parent() const { return parent_; }
  const std::vector<Control*>& Children() const { return children_; }
  Form& OwnerForm();

  const Bounds& GetBounds() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Caption and Text are the same string, as in the designs they come from.
  const std::string& Caption() const { return text_; }
  void SetCaption(std::string caption);
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { SetCaption(std::move(text)); }

  // Unset means "the parent's font"; a form without one uses MS Sans Serif 8.
  const Font& EffectiveFont() const;
  void SetFont(Font font);

  Color GetColor() const { return color_; }
  void SetColor(Color color);

  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool tab_stop);
  // Position among the parent's children when tabbing; equal values keep the
  // order of construction.
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int order);

  // Makes this the active control of its form.
  void SetFocus();
  bool Focused() const;

  NotifyEvent OnClick;
  // The user clicked the control: runs OnClick when it is enabled and showing.
  void UserClick();

 protected:
  explicit Control(Application& app);  // for forms, which start hidden
  void Changed(Property property);
  // Stores value and reports property when it differs from field.
  template <class T>
  void SetProperty(T& field, T value, Property property) {
    if (field == value) return;
    field = std::move(value);
    Changed(property);
  }
  // Whether user input reaches the control: it is showing, and it and every
  // parent are enabled.
  bool ReactsToUser() const;

 private:
  friend class Form;  // reports focus changes on its controls

  Application* app_;
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
  Bounds bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  std::optional<Font> font_;
  Color color_ = clDefault;
  bool tab_stop_ = true;
  int tab_order_ = 0;
};

}  // namespace ui
