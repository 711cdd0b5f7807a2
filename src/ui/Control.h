// TControl and TWinControl: the portable state of a visual control (position, size, text,
// font, visibility, alignment) and of a control that holds child controls. The Win32
// binding keeps a window in step with this state; the model itself knows no window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Graphics.h"

namespace vx {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
extern const TTypeInfo kTypeAlign;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
extern const TTypeInfo kTypeAlignment;
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
extern const TTypeInfo kTypeBiDiMode;

class TWinControl;

class TControl : public TComponent {
  VX_COMPONENT(TControl, TComponent)

 public:
  TControl();
  ~TControl() override;

  // The control this one sits on (not owned); setting it moves the control there.
  TWinControl* Parent() const { return Parent_; }
  virtual void SetParent(TWinControl* Value);

  int Left() const { return Left_; }
  void SetLeft(int Value) { Left_ = Value; }
  int Top() const { return Top_; }
  void SetTop(int Value) { Top_ = Value; }
  int Width() const { return Width_; }
  void SetWidth(int Value) { Width_ = Value; }
  int Height() const { return Height_; }
  void SetHeight(int Value) { Height_ = Value; }
  // Caption or Text, whichever the class publishes.
  const std::u16string& Text() const { return Text_; }
  void SetText(std::u16string Value);
  const std::u16string& Hint() const { return Hint_; }
  void SetHint(std::u16string Value) { Hint_ = std::move(Value); }
  bool ShowHint() const { return ShowHint_; }
  void SetShowHint(bool Value) { ShowHint_ = Value; }
  bool Visible() const { return Visible_; }
  void SetVisible(bool Value) { Visible_ = Value; }
  bool Enabled() const { return Enabled_; }
  virtual void SetEnabled(bool Value) { Enabled_ = Value; }
  TAlign Align() const { return Align_; }
  void SetAlign(TAlign Value) { Align_ = Value; }
  TColor Color() const { return Color_; }
  void SetColor(TColor Value) { Color_ = Value; }
  TCursor Cursor() const { return Cursor_; }
  void SetCursor(TCursor Value) { Cursor_ = Value; }
  TBiDiMode BiDiMode() const { return BiDiMode_; }
  void SetBiDiMode(TBiDiMode Value) { BiDiMode_ = Value; }
  int Tag() const { return Tag_; }
  void SetTag(int Value) { Tag_ = Value; }
  TFont* Font() const { return Font_.get(); }
  bool ParentFont() const { return ParentFont_; }
  void SetParentFont(bool Value) { ParentFont_ = Value; }

  // The text-changed notification: the caption must be repainted. Counted here so that the
  // binding (and tests) can see it; the binding repaints.
  virtual void TextChanged() { ++TextChanges_; }
  int TextChanges() const { return TextChanges_; }

  void Notification(TComponent* Component, TOperation Operation) override;

 private:
  friend class TWinControl;
  TWinControl* Parent_ = nullptr;
  int Left_ = 0, Top_ = 0, Width_ = 0, Height_ = 0;
  std::u16string Text_;
  std::u16string Hint_;
  bool ShowHint_ = false;
  bool Visible_ = true;
  bool Enabled_ = true;
  TAlign Align_ = alNone;
  TColor Color_ = clBtnFace;
  TCursor Cursor_ = crDefault;
  TBiDiMode BiDiMode_ = bdLeftToRight;
  int Tag_ = 0;
  std::unique_ptr<TFont> Font_;
  bool ParentFont_ = true;
  int TextChanges_ = 0;
};

class TWinControl : public TControl {
  VX_COMPONENT(TWinControl, TControl)

 public:
  TWinControl() = default;
  ~TWinControl() override;

  // Child controls in the order they were placed (not owned: their owner is the form).
  int ControlCount() const { return static_cast<int>(Controls_.size()); }
  TControl* Controls(int Index) const { return Controls_.at(static_cast<size_t>(Index)); }
  int TabOrder() const { return TabOrder_; }
  void SetTabOrder(int Value) { TabOrder_ = Value; }
  bool TabStop() const { return TabStop_; }
  void SetTabStop(bool Value) { TabStop_ = Value; }
  // The width children are placed in.
  virtual int ClientWidth() const { return Width(); }

  // Whether the control can take the keyboard focus: it and its parents are visible and
  // enabled.
  bool CanFocus() const;
  // The first child (all levels, in tab order) that can take the focus and is a tab stop,
  // or nullptr.
  TWinControl* FindFirstFocusable() const;

  // Mirrors the children: each takes the mirrored horizontal position in the client area,
  // left and right alignments are exchanged; with AllLevels, also inside the children.
  virtual void FlipChildren(bool AllLevels);

 protected:
  friend class TControl;
  virtual void InsertControl(TControl* Control) { Controls_.push_back(Control); }
  virtual void RemoveControl(TControl* Control);

 private:
  std::vector<TControl*> Controls_;
  int TabOrder_ = -1;
  bool TabStop_ = false;
};

}  // namespace vx
