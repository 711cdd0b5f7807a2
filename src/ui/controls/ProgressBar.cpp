#include "ui/controls/ProgressBar.h"

#include <algorithm>

namespace vx {

VX_CLASS_INFO(
    TProgressBar,
    {
        prop::Ord<&TProgressBar::Max, &TProgressBar::SetMax>(u"Max", kTypeInteger),
        prop::Ord<&TProgressBar::Min, &TProgressBar::SetMin>(u"Min", kTypeInteger),
        prop::Ord<&TProgressBar::Position, &TProgressBar::SetPosition>(u"Position", kTypeInteger),
        prop::Ord<&TProgressBar::Smooth, &TProgressBar::SetSmooth>(u"Smooth", kTypeBoolean),
        prop::Ord<&TProgressBar::Step, &TProgressBar::SetStep>(u"Step", kTypeInteger),
    });

namespace {

void CheckRange(int Min, int Max) {
  if (Max < Min) throw EInvalidOperation(u"The progress bar's maximum is below its minimum");
}

}  // namespace

void TProgressBar::SetRange(int AMin, int AMax) {
  if (ComponentState().Contains(csLoading)) {
    // A stream may name a minimum above the default maximum before its own maximum.
    Min_ = AMin;
    Max_ = AMax;
    return;
  }
  CheckRange(AMin, AMax);
  if (AMin == Min_ && AMax == Max_) return;
  Min_ = AMin;
  Max_ = AMax;
  Position_ = std::clamp(Position_, Min_, Max_);
  Changed(ccState);
}

void TProgressBar::Loaded() {
  TWinControl::Loaded();
  CheckRange(Min_, Max_);
  Position_ = std::clamp(Position_, Min_, Max_);
}

void TProgressBar::SetPosition(int Value) {
  if (ComponentState().Contains(csLoading)) {
    Position_ = Value;
    return;
  }
  Value = std::clamp(Value, Min_, Max_);
  if (Value == Position_) return;
  Position_ = Value;
  Changed(ccState);
}

void TProgressBar::StepIt() {
  const int64_t range = int64_t{Max_} - Min_;
  int64_t next = int64_t{Position_} + Step_;
  if (next > Max_ && range > 0) next = Min_ + (next - Min_) % range;
  SetPosition(static_cast<int>(std::clamp<int64_t>(next, Min_, Max_)));
}

void TProgressBar::StepBy(int Delta) {
  SetPosition(static_cast<int>(std::clamp<int64_t>(int64_t{Position_} + Delta, Min_, Max_)));
}

void TProgressBar::SetSmooth(bool Value) {
  if (Value == Smooth_) return;
  Smooth_ = Value;
  Changed(ccStyle);
}

}  // namespace vx
