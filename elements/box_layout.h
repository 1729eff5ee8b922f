#pragma once
// Vertical and horizontal box layouts: members sized by their share of the free space on every resize
// of the host.
#include <vector>

#include "elements/box_arrange.h"
#include "elements/control.h"

class THIBoxLayout : public ui::Hook {
 public:
  THIBoxLayout(THIControl* host, bool vertical);
  THIBoxLayout(const THIBoxLayout&) = delete;
  THIBoxLayout& operator=(const THIBoxLayout&) = delete;
  ~THIBoxLayout();

  int Margin = 0;
  int Spacing = 0;

  // Members are kept sorted by their designed position (Top for vertical, Left for horizontal).
  void Add(THIControl* member);
  void Attach();  // top-level on the host: arranged now and on every resize of the host
  void Arrange();

 protected:
  void Resized(ui::Control* host) override;

 private:
  THIControl* host_;
  bool vertical_;
  bool attached_ = false;
  std::vector<THIControl*> members_;
};

class THIVBoxLayout final : public THIBoxLayout {
 public:
  explicit THIVBoxLayout(THIControl* host) : THIBoxLayout(host, true) {}
};

class THIHBoxLayout final : public THIBoxLayout {
 public:
  explicit THIHBoxLayout(THIControl* host) : THIBoxLayout(host, false) {}
};
