// TLabel: a caption that names another control (its accelerator focuses FocusControl).
#pragma once

#include "ui/controls/Button.h"

namespace vx {

class TLabel : public TControl {
  VX_COMPONENT(TLabel, TControl)

 public:
  TLabel() = default;

  bool AutoSize() const { return AutoSize_; }
  void SetAutoSize(bool Value) { Set(AutoSize_, Value); }
  bool WordWrap() const { return WordWrap_; }
  void SetWordWrap(bool Value) { Set(WordWrap_, Value); }
  TAlignment Alignment() const { return Alignment_; }
  void SetAlignment(TAlignment Value) { Set(Alignment_, Value); }
  // Draws on the parent's background instead of filling with Color.
  bool Transparent() const { return Transparent_; }
  void SetTransparent(bool Value) { Set(Transparent_, Value); }
  // The alignment as drawn: left and right exchange while the text reads right to left.
  TAlignment DrawAlignment() const;
  // Fits an auto-sized label to its text: the window system measures (in 96-DPI units,
  // within Width when word-wrapped); the label keeps its left edge, or its right edge
  // when it is right-aligned, both mirrored while its parent's layout is.
  void AdjustBounds(int TextWidth, int TextHeight);
  // Clicks on the caption.
  TNotifyEvent OnClick;
  // Not owned; cleared when that control goes.
  TWinControl* FocusControl() const { return FocusControl_; }
  void SetFocusControl(TWinControl* Value);

  void Notification(TComponent* Component, TOperation Operation) override;

 private:
  bool AutoSize_ = true;
  bool WordWrap_ = false;
  TAlignment Alignment_ = taLeftJustify;
  TWinControl* FocusControl_ = nullptr;
  bool Transparent_ = false;

  template <class T>
  void Set(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(ccStyle);
  }
};

}  // namespace vx
