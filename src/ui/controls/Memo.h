// TMemo: a multi-line text box. Its text is its Lines; the control's Text is the lines
// joined with CR LF (no line break after the last one) or, after the user typed, exactly
// what the box holds.
#pragma once

#include <memory>

#include "ui/controls/Button.h"

namespace vx {

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
extern const TTypeInfo kTypeScrollStyle;

class TMemo : public TWinControl {
  VX_COMPONENT(TMemo, TWinControl)

 public:
  TMemo();
  ~TMemo() override;

  TStringList* Lines() const { return Lines_.get(); }
  bool ReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool Value) { Set(ReadOnly_, Value); }
  // Long lines wrap at the right edge (and no horizontal scroll bar is shown).
  bool WordWrap() const { return WordWrap_; }
  void SetWordWrap(bool Value) { Set(WordWrap_, Value); }
  TScrollStyle ScrollBars() const { return ScrollBars_; }
  void SetScrollBars(TScrollStyle Value) { Set(ScrollBars_, Value); }
  int MaxLength() const { return MaxLength_; }
  void SetMaxLength(int Value) { Set(MaxLength_, Value); }
  // Sets the text as the user's typing would: the lines follow, OnChange is raised when the
  // text differs.
  void Change(std::u16string Value);

  TNotifyEvent OnChange;

 private:
  template <class T>
  void Set(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(ccStyle);
  }

  std::unique_ptr<TStringList> Lines_;
  // While the lines take the text the user typed, they do not set it back.
  bool Typing_ = false;
  bool ReadOnly_ = false;
  bool WordWrap_ = true;
  TScrollStyle ScrollBars_ = ssNone;
  int MaxLength_ = 0;
};

}  // namespace vx
