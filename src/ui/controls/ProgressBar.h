// TProgressBar: shows how far a task has come, as Position between Min and Max.
#pragma once

#include "ui/controls/Button.h"

namespace vx {

class TProgressBar : public TWinControl {
  VX_COMPONENT(TProgressBar, TWinControl)

 public:
  TProgressBar() = default;

  // Position stays within Min..Max: moving a bound moves it along, and Max below Min
  // raises EInvalidOperation (a form stream may set them in any order: checked once it is
  // read).
  int Min() const { return Min_; }
  void SetMin(int Value) { SetRange(Value, Max_); }
  int Max() const { return Max_; }
  void SetMax(int Value) { SetRange(Min_, Value); }
  void SetRange(int AMin, int AMax);
  int Position() const { return Position_; }
  void SetPosition(int Value);
  // What StepIt adds.
  int Step() const { return Step_; }
  void SetStep(int Value) { Step_ = Value; }
  // Adds Step; past Max it starts over from Min, as the system's bar does.
  void StepIt();
  // Adds Delta, stopping at the bounds.
  void StepBy(int Delta);
  // A continuous bar instead of blocks (where the system draws blocks at all).
  bool Smooth() const { return Smooth_; }
  void SetSmooth(bool Value);

  void Loaded() override;

 private:
  int Min_ = 0;
  int Max_ = 100;
  int Position_ = 0;
  int Step_ = 10;
  bool Smooth_ = false;
};

}  // namespace vx
