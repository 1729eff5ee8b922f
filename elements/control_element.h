#pragma once
// The settings and behaviour that every control element shares, over the window library.
#include <string>
#include <vector>

#include "elements/align.h"
#include "elements/font_spec.h"
#include "elements/link.h"
#include "platform/ui.h"

class ControlElement : public ui::Events, public ui::Hook {
 public:
  ControlElement(ui::Kind kind, ControlElement* parent);
  ControlElement(const ControlElement&) = delete;
  ControlElement& operator=(const ControlElement&) = delete;
  virtual ~ControlElement();

  int Left = 0, Top = 0, Width = 0, Height = 0;
  Alignment Align = Alignment::None;
  ui::SysColor Color = ui::SysColor::ButtonFace;
  FontSpec Font;
  bool Visible = true;
  bool Enabled = true;
  int Ctl3D = ui::Ctl3dDefault;
  int EdgeStyle = ui::EdgeClient;
  int TabOrder = 0;
  int LayoutWidth = 0, LayoutHeight = 0;  // share in a box layout, percent; 0 keeps the own size
  std::string Caption;                    // caption, or initial text of edits and memos

  // Sets the designed position and size, before Init.
  void Place(int left, int top, int width, int height) { Left = left, Top = top, Width = width, Height = height; }
  // Applies the settings once, after they have been assigned.
  void Init();
  ui::Control* Handle() const { return handle_; }
  ControlElement* Parent() const { return parent_; }
  ControlElement* TopLevel();  // the window this control sits in
  ui::Kind Kind() const { return kind_; }

  void SetEnabled(Value& value, uint16_t index);  // integer 0 disables, anything else enables
  void SetVisible(Value& value, uint16_t index);  // integer 0 hides, anything else shows
  void SetShown(bool visible);
  void SetBounds(const ui::Rect& r);

 protected:
  virtual void Initialized() {}  // settings of the control's own kind
  void Resized(ui::Control* host) override;

 private:
  void Realign();
  ui::Rect AlignArea() const;

  ui::Kind kind_;
  ControlElement* parent_;
  ui::Control* handle_ = nullptr;
  std::vector<ControlElement*> children_;  // in creation order, which is the placing order within a side
};
