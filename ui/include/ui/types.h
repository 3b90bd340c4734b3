// Small value types of the ui layer, named as the program's window designs name them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

class Component;

struct Font {
  std::string name;  // the designed face ("Verdana", "Arial", "MS Sans Serif"); a backend maps it
  int size = 8;      // points
  bool bold = false;
  bool operator==(const Font&) const = default;
};

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Bounds&) const = default;
};

enum Color : std::uint8_t { clDefault, clBtnFace, clWindow, clInactiveBorder };

// Border icons of a form: one bit per element in one byte.
enum BorderIcon : std::uint8_t { biSystemMenu = 1u << 0, biMinimize = 1u << 1, biMaximize = 1u << 2, biHelp = 1u << 3 };
using BorderIconSet = std::uint8_t;

enum BorderStyle : std::uint8_t { bsSingle, bsSizeable, bsDialog };
enum FormPosition : std::uint8_t { poDesigned, poScreenCenter };
enum ComboBoxStyle : std::uint8_t { csDropDown, csDropDownList };
enum ScrollBars : std::uint8_t { ssNone, ssVertical, ssHorizontal, ssBoth };
enum CloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

using NotifyEvent = std::function<void(Component& sender)>;
using CloseEvent = std::function<void(Component& sender, CloseAction& action)>;
using CloseQueryEvent = std::function<void(Component& sender, bool& can_close)>;

// What changed on a control, so that a backend can redraw only that.
// Visible is a child control's visibility; a form reports Shown instead.
enum class Property : std::uint8_t {
  Bounds, Visible, Enabled, Caption, Font, Color, TabOrder,
  Items, ItemIndex, Lines, ReadOnly, Range, Position,
  BorderIcons, Focus, Shown,
  TabStop, AutoSize, Style, WordWrap, ScrollBars, BorderStyle, ScreenPosition, WindowState
};

}  // namespace ui
