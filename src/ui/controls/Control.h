// TControl and TWinControl: the portable state of a visual control (position, size, text,
// font, visibility, alignment) and of a control that holds child controls. The Win32
// binding keeps a window in step with this state; the model itself knows no window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/ControlPeer.h"
#include "ui/controls/Graphics.h"
#include "ui/model/Component.h"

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

  // The control this one sits on (not owned); setting it moves the control there. A control
  // cannot sit on itself or on a control inside it: that raises EInvalidOperation and leaves
  // the control where it was.
  TWinControl* Parent() const { return Parent_; }
  virtual void SetParent(TWinControl* Value);
  // A form stream nests a control in its parent: the parent, and SetParent when the
  // component given is a control that holds others (anything else leaves it where it is).
  TComponent* ParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  // Positions and sizes are in 96-DPI units, relative to the parent's client area (a
  // form's to the screen); the window behind the control scales them.
  int Left() const { return Left_; }
  void SetLeft(int Value) { SetBounds(Value, Top_, Width_, Height_); }
  int Top() const { return Top_; }
  void SetTop(int Value) { SetBounds(Left_, Value, Width_, Height_); }
  int Width() const { return Width_; }
  void SetWidth(int Value) { SetBounds(Left_, Top_, Value, Height_); }
  int Height() const { return Height_; }
  void SetHeight(int Value) { SetBounds(Left_, Top_, Width_, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  int Right() const { return Left_ + Width_; }
  int Bottom() const { return Top_ + Height_; }
  // Caption or Text, whichever the class publishes.
  const std::u16string& Text() const { return Text_; }
  void SetText(std::u16string Value);
  const std::u16string& Hint() const { return Hint_; }
  void SetHint(std::u16string Value);
  bool ShowHint() const { return ShowHint_; }
  void SetShowHint(bool Value);
  bool Visible() const { return Visible_; }
  virtual void SetVisible(bool Value);
  bool Enabled() const { return Enabled_; }
  virtual void SetEnabled(bool Value);
  TAlign Align() const { return Align_; }
  void SetAlign(TAlign Value) { Align_ = Value; }
  TColor Color() const { return Color_; }
  void SetColor(TColor Value);
  TCursor Cursor() const { return Cursor_; }
  void SetCursor(TCursor Value) { Cursor_ = Value; }
  TBiDiMode BiDiMode() const { return BiDiMode_; }
  // Setting it clears ParentBiDiMode; children that follow their parent follow.
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return ParentBiDiMode_; }
  void SetParentBiDiMode(bool Value);
  // Whether text reads right to left: the control's mode, or its parent's (a form's
  // parent is the application) while ParentBiDiMode is set.
  TBiDiMode EffectiveBiDiMode() const;
  bool UseRightToLeftReading() const { return EffectiveBiDiMode() != bdLeftToRight; }
  int Tag() const { return Tag_; }
  void SetTag(int Value) { Tag_ = Value; }
  TFont* Font() const { return Font_.get(); }
  bool ParentFont() const { return ParentFont_; }
  void SetParentFont(bool Value);
  // The font the control draws with: its own, or its parent's while ParentFont is set.
  const TFont& EffectiveFont() const;

  // The text-changed notification: the caption must be repainted. Counted here so that
  // tests can see it; the peer repaints.
  virtual void TextChanged() { ++TextChanges_; }
  int TextChanges() const { return TextChanges_; }

  // The window behind the control, or nullptr (not created yet, or no window system).
  TControlPeer* Peer() const { return Peer_.get(); }
  bool HandleAllocated() const { return Peer_ != nullptr; }
  // Creates the window (and those of the children) when the window system has one for
  // this class and the parent has its own.
  virtual void HandleNeeded();
  // Destroys the window (and the children's); the model stays as it is.
  virtual void DestroyHandle();
  // Tells the peer what changed.
  void Changed(uint32_t What) const {
    if (Peer_) Peer_->Changed(What);
  }
  bool Focused() const { return Peer_ && Peer_->Focused(); }
  void Invalidate() const {
    if (Peer_) Peer_->Invalidate();
  }

  void Notification(TComponent* Component, TOperation Operation) override;

  // Font and reading order changed for this control and for every child that follows it.
  virtual void FontChanged();
  virtual void BiDiModeChanged();

 protected:
  // For containers that change several children's visibility at once and apply it in
  // one step (page controls).
  void SetVisibleQuietly(bool Value) { Visible_ = Value; }
  // Raises EInvalidOperation when Value is this control or inside it. An override of
  // SetParent calls it before it changes anything.
  void CheckParent(const TWinControl* Value) const;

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
  bool ParentBiDiMode_ = true;
  int Tag_ = 0;
  std::unique_ptr<TFont> Font_;
  bool ParentFont_ = true;
  int TextChanges_ = 0;
  std::unique_ptr<TControlPeer> Peer_;
};

// The reading order forms take while they follow the application (ParentBiDiMode).
TBiDiMode ApplicationBiDiMode();
// Sets it and tells every open form.
void SetApplicationBiDiMode(TBiDiMode Value);

class TWinControl : public TControl {
  VX_COMPONENT(TWinControl, TControl)

 public:
  TWinControl() = default;
  ~TWinControl() override;

  // Child controls in the order they were placed (not owned: their owner is the form).
  int ControlCount() const { return static_cast<int>(Controls_.size()); }
  TControl* Controls(int Index) const { return Controls_.at(static_cast<size_t>(Index)); }
  int TabOrder() const { return TabOrder_; }
  void SetTabOrder(int Value);
  bool TabStop() const { return TabStop_; }
  void SetTabStop(bool Value);
  // The width children are placed in.
  virtual int ClientWidth() const { return Width(); }

  // Whether the control can take the keyboard focus: it and its parents are visible and
  // enabled.
  bool CanFocus() const;
  // The first child (all levels, in tab order) that can take the focus and is a tab stop,
  // or nullptr.
  TWinControl* FindFirstFocusable() const;
  // The window controls among the children, in tab order (stable for equal orders).
  std::vector<TWinControl*> TabOrderedChildren() const;
  // Gives the control the keyboard focus (when it has a window).
  void SetFocus();

  void HandleNeeded() override;
  void DestroyHandle() override;

  // Mirrors the children: each takes the mirrored horizontal position in the client area,
  // left and right alignments are exchanged; with AllLevels, also inside the children.
  virtual void FlipChildren(bool AllLevels);
  void FontChanged() override;
  void BiDiModeChanged() override;
  // Whether the children are mirrored now (each FlipChildren turns it over).
  bool Mirrored() const { return Mirrored_; }

 protected:
  friend class TControl;
  virtual void InsertControl(TControl* Control) { Controls_.push_back(Control); }
  virtual void RemoveControl(TControl* Control);

 private:
  std::vector<TControl*> Controls_;
  int TabOrder_ = -1;
  bool Mirrored_ = false;
  bool TabStop_ = false;
};

}  // namespace vx
