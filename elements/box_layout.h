#pragma once
// Vertical and horizontal box layouts: members sized by their share of the free space on every resize
// of the host.
#include <vector>

#include "elements/box_arrange.h"
#include "elements/control_element.h"

class BoxLayout : public ui::Hook {
 public:
  BoxLayout(ControlElement* host, bool vertical);
  BoxLayout(const BoxLayout&) = delete;
  BoxLayout& operator=(const BoxLayout&) = delete;
  ~BoxLayout();

  int Margin = 0;
  int Spacing = 0;

  // Members are kept sorted by their designed position (Top for vertical, Left for horizontal).
  void Add(ControlElement* member);
  void Attach();  // top-level on the host: arranged now and on every resize of the host
  void Arrange();

 protected:
  void Resized(ui::Control* host) override;

 private:
  ControlElement* host_;
  bool vertical_;
  bool attached_ = false;
  std::vector<ControlElement*> members_;
};

class VBoxLayout final : public BoxLayout {
 public:
  explicit VBoxLayout(ControlElement* host) : BoxLayout(host, true) {}
};

class HBoxLayout final : public BoxLayout {
 public:
  explicit HBoxLayout(ControlElement* host) : BoxLayout(host, false) {}
};
