// TCustomForm and TForm: a top-level window's portable state. A form is the root of its
// form stream: it owns every component the stream creates, and it is listed on the screen
// while it exists.
#pragma once

#include <functional>

#include "rtl/ModalResult.h"
#include "ui/controls/Control.h"

namespace vx {

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TFormNotifyEvent = std::function<void(TObject* Sender)>;
extern const TTypeInfo kTypeCloseEvent;
extern const TTypeInfo kTypeCloseQueryEvent;

class TButton;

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
  // The control with the keyboard focus (not owned). Setting it focuses it when the form
  // is showing.
  TWinControl* ActiveControl() const { return ActiveControl_; }
  void SetActiveControl(TWinControl* Value);
  // What the window's keyboard focus did: keeps ActiveControl in step (the peer calls it).
  void FocusChanged(TWinControl* Control);

  // The button that Enter presses (Default) and the one Escape presses (Cancel): the
  // first such button that is visible and enabled, all levels, or nullptr.
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

  int ModalResult() const { return ModalResult_; }
  void SetModalResult(int Value) { ModalResult_ = Value; }
  bool Modal() const { return Modal_; }

  // Shows the form and runs a modal loop until ModalResult is set and the close is
  // allowed; returns ModalResult. Needs a window system.
  int ShowModal();
  void Show();
  void Hide() { SetVisible(false); }
  // A modal form ends with mrCancel; another form is closed when CloseQuery allows it and
  // OnClose does not answer caNone (the main form ends the application).
  void Close();
  // Asks OnCloseQuery; true when the form may close.
  virtual bool CloseQuery();
  // OnClose with the given action; returns the action the handler left.
  TCloseAction DoClose(TCloseAction Action);
  // The end of a modal loop once ModalResult is set: CloseQuery, then OnClose; a refused
  // close clears ModalResult and the loop goes on. True when the form closes.
  bool CloseModal();
  // A batch of changes to many controls (a language switch restyles, moves and renames
  // them all): applied at once, painted together when the last EndUpdate comes. Nestable;
  // TFormUpdate pairs them.
  void BeginUpdate();
  void EndUpdate();

  // Makes sure the window system is ready before the first window is made.
  void HandleNeeded() override;
  // OnShow is raised as the form becomes visible.
  void SetVisible(bool Value) override;

  TFormNotifyEvent OnCreate;
  TFormNotifyEvent OnDestroy;
  TFormNotifyEvent OnShow;
  TFormNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // After the form stream has been read (CreateForm): raises OnCreate.
  virtual void DoCreate();
  virtual void DoShow();
  // Raises OnDestroy once (an exception goes to the application's error display). The base
  // destructor calls it last; a descendant whose OnDestroy handler is one of its own methods
  // calls it from its own destructor, while its members still exist.
  void DoDestroy();

  void Notification(TComponent* Component, TOperation Operation) override;

 protected:
  friend class TFormModalScope;

 private:
  TPosition Position_ = poDesigned;
  TFormBorderStyle BorderStyle_ = bsSizeable;
  int ClientWidth_ = 0;
  int ClientHeight_ = 0;
  TWinControl* ActiveControl_ = nullptr;
  int ModalResult_ = mrNone;
  bool Modal_ = false;
  bool Showing_ = false;             // OnShow runs
  bool HiddenWhileShowing_ = false;  // and closed or hid the form
  int UpdateCount_ = 0;
};

class TFormUpdate {
 public:
  explicit TFormUpdate(TCustomForm& Form) : Form_(Form) { Form.BeginUpdate(); }
  ~TFormUpdate() { Form_.EndUpdate(); }
  TFormUpdate(const TFormUpdate&) = delete;
  TFormUpdate& operator=(const TFormUpdate&) = delete;

 private:
  TCustomForm& Form_;
};

// Marks a form modal while its loop runs (the peer's modal loop holds one).
class TFormModalScope {
 public:
  explicit TFormModalScope(TCustomForm& Form) : Form_(Form), Was_(Form.Modal_) {
    Form.Modal_ = true;
  }
  ~TFormModalScope() { Form_.Modal_ = Was_; }
  TFormModalScope(const TFormModalScope&) = delete;
  TFormModalScope& operator=(const TFormModalScope&) = delete;

 private:
  TCustomForm& Form_;
  bool Was_;
};

// The form a control sits on, or nullptr.
TCustomForm* GetParentForm(const TControl* Control);

// Creates a form of class T from its form stream (the streams of its class chain): the
// components it names, their values, their events; then OnCreate. The caller owns it.
template <class T, class... A>
std::unique_ptr<T> CreateForm(A&&... Args);
void LoadForm(TCustomForm& Form);

template <class T, class... A>
std::unique_ptr<T> CreateForm(A&&... Args) {
  auto form = std::make_unique<T>(std::forward<A>(Args)...);
  LoadForm(*form);
  return form;
}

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
