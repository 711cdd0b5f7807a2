// TCustomForm and TForm: a top-level window's portable state. A form is the root of its
// form stream: it owns every component the stream creates, and it is listed on the screen
// while it exists.
#pragma once

#include "ui/Control.h"

namespace vx {

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
extern const TTypeInfo kTypePosition;
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
extern const TTypeInfo kTypeFormBorderStyle;

class TCustomForm : public TWinControl {
  VX_COMPONENT(TCustomForm, TWinControl)

 public:
  TCustomForm();
  ~TCustomForm() override;

  TPosition Position() const { return Position_; }
  void SetPosition(TPosition Value) { Position_ = Value; }
  TFormBorderStyle BorderStyle() const { return BorderStyle_; }
  void SetBorderStyle(TFormBorderStyle Value) { BorderStyle_ = Value; }
  int ClientWidth() const override { return ClientWidth_; }
  void SetClientWidth(int Value) { ClientWidth_ = Value; }
  int ClientHeight() const { return ClientHeight_; }
  void SetClientHeight(int Value) { ClientHeight_ = Value; }
  // The control with the keyboard focus (not owned).
  TWinControl* ActiveControl() const { return ActiveControl_; }
  void SetActiveControl(TWinControl* Value);

  void Notification(TComponent* Component, TOperation Operation) override;

 private:
  TPosition Position_ = poDesigned;
  TFormBorderStyle BorderStyle_ = bsSizeable;
  int ClientWidth_ = 0;
  int ClientHeight_ = 0;
  TWinControl* ActiveControl_ = nullptr;
};

class TForm : public TCustomForm {
  VX_COMPONENT(TForm, TCustomForm)
};

// An embedded form part with its own form stream, placed on a form.
class TFrame : public TWinControl {
  VX_COMPONENT(TFrame, TWinControl)
};

// A form without a window, holding non-visual components.
class TDataModule : public TComponent {
  VX_COMPONENT(TDataModule, TComponent)

 public:
  TDataModule();
  ~TDataModule() override;
};

}  // namespace vx
