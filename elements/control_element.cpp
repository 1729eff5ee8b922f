/*
 * Holds a control's settings until Init creates the native control and applies them; later changes
 * go to both. Parents and children know each other through plain pointers without ownership.
 * Showing, hiding or resizing leads to Realign, which places the aligned children again.
 */
#include "elements/control_element.h"

#include <algorithm>

namespace {

ui::Font ToUiFont(const FontSpec& f) {
  ui::Font font;
  font.Name = f.Name;
  font.Size = f.Size;
  font.Style = f.Style;
  font.Color = f.Color;
  font.Charset = f.Charset;
  return font;
}

}  // namespace

ControlElement::ControlElement(ui::Kind kind, ControlElement* parent) : kind_(kind), parent_(parent) {
  if (parent_) parent_->children_.push_back(this);
}

ControlElement::~ControlElement() {
  // Children are not deleted, just detached, so that their own destructors do not reach into this
  // object's list.
  for (ControlElement* child : children_) child->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (handle_) {
    // The hook goes first, so destroying the native control cannot call back into this
    // half-destroyed element through it.
    ui::RemoveHook(handle_, this);
    // A child outliving its parent lost its native control with the parent's.
    for (ControlElement* child : children_) child->handle_ = nullptr;
    ui::Destroy(handle_);
  }
}

ControlElement* ControlElement::TopLevel() {
  ControlElement* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

void ControlElement::Init() {
  if (handle_) return;
  // The parent's native control is passed as it is now, so a parent must be initialised before its
  // children.
  handle_ = ui::Create(kind_, parent_ ? parent_->handle_ : nullptr, this);
  ui::AddHook(handle_, this);
  ui::SetFont(handle_, ToUiFont(Font));
  ui::SetColor(handle_, Color);
  ui::SetFrame(handle_, Ctl3D, EdgeStyle);
  ui::SetText(handle_, Caption);
  ui::SetTabOrder(handle_, TabOrder);
  ui::SetEnabled(handle_, Enabled);
  Initialized();
  ui::SetBounds(handle_, {Left, Top, Width, Height});
  // Top-level windows are shown by their start handler, children with their parent.
  if (parent_) {
    ui::SetVisible(handle_, Visible);
    // Each aligned child joins the layout as it is initialised; siblings without a native control
    // are skipped until their turn.
    if (Align != Alignment::None) parent_->Realign();
  }
}

void ControlElement::SetEnabled(Value& value, uint16_t) {
  Enabled = AsTruth(value);
  if (handle_) ui::SetEnabled(handle_, Enabled);
}

void ControlElement::SetVisible(Value& value, uint16_t) { SetShown(AsTruth(value)); }

// Before Init only the setting is stored. Afterwards an aligned child also makes its parent
// realign, because hiding it frees its strip for the siblings.
void ControlElement::SetShown(bool visible) {
  Visible = visible;
  if (!handle_) return;
  ui::SetVisible(handle_, visible);
  if (parent_ && Align != Alignment::None) parent_->Realign();
}

// Moves just the native control; the designed Left, Top, Width and Height stay as they were, which
// keeps the sort order of a box layout stable.
void ControlElement::SetBounds(const ui::Rect& r) {
  if (handle_) ui::SetBounds(handle_, r);
}

void ControlElement::Resized(ui::Control*) { Realign(); }

ui::Rect ControlElement::AlignArea() const {
  int w = 0, h = 0;
  ui::ClientSize(handle_, w, h);
  // For a client size of 200 by 100, a panel leaves {1, 1, 198, 98} and a group box {2, 15, 196,
  // 83}, which keeps 2 pixels free at the bottom.
  switch (kind_) {
    case ui::Kind::Panel:
      return {1, 1, w - 2, h - 2};  // border in the panel's own colour
    case ui::Kind::GroupBox:
      return {2, 15, w - 4, h - 17};  // frame and caption
    default:
      return {0, 0, w, h};
  }
}

void ControlElement::Realign() {
  if (!handle_) return;
  std::vector<AlignItem> items;
  // Runs parallel to items: entry i in both belongs to the same child, so they must be filled
  // together.
  std::vector<ControlElement*> placed;
  for (ControlElement* child : children_) {
    if (child->Align == Alignment::None || !child->handle_ || !child->Visible) continue;
    // Current bounds go in because AlignChildren keeps the height of top and bottom items and the
    // width of left and right ones.
    items.push_back({child->Align, ui::Bounds(child->handle_)});
    placed.push_back(child);
  }
  if (items.empty()) return;
  AlignChildren(AlignArea(), items);
  for (size_t i = 0; i < items.size(); ++i) ui::SetBounds(placed[i]->handle_, items[i].Bounds);
}
