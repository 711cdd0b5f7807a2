#include "ui/controls/Form.h"

#include "rtl/ValueScope.h"
#include "ui/controls/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/Screen.h"
#include "ui/streams/FormLoader.h"

namespace vx {

namespace {

constexpr std::u16string_view kPositionNames[] = {
    u"poDesigned",     u"poDefault",       u"poDefaultPosOnly", u"poDefaultSizeOnly",
    u"poScreenCenter", u"poDesktopCenter", u"poMainFormCenter", u"poOwnerFormCenter"};
constexpr std::u16string_view kBorderStyleNames[] = {
    u"bsNone", u"bsSingle", u"bsSizeable", u"bsDialog", u"bsToolWindow", u"bsSizeToolWin"};

}  // namespace

const TTypeInfo kTypePosition{u"TPosition", tkEnumeration, 0, 7, kPositionNames};
const TTypeInfo kTypeFormBorderStyle{u"TFormBorderStyle", tkEnumeration, 0, 5, kBorderStyleNames};
const TTypeInfo kTypeCloseEvent{u"TCloseEvent", tkMethod};
const TTypeInfo kTypeCloseQueryEvent{u"TCloseQueryEvent", tkMethod};

VX_CLASS_INFO(
    TCustomForm,
    {
        prop::Reference<&TCustomForm::ActiveControl, &TCustomForm::SetActiveControl>(
            u"ActiveControl"),
        prop::Ord<&TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle>(u"BorderStyle",
                                                                           kTypeFormBorderStyle),
        prop::Str<&TControl::Text, &TControl::SetText>(u"Caption"),
        prop::Ord<&TCustomForm::ClientHeight, &TCustomForm::SetClientHeight>(u"ClientHeight",
                                                                             kTypeInteger),
        prop::Ord<&TCustomForm::ClientWidth, &TCustomForm::SetClientWidth>(u"ClientWidth",
                                                                           kTypeInteger),
        prop::Event<&TCustomForm::OnClose>(u"OnClose", kTypeCloseEvent),
        prop::Event<&TCustomForm::OnCloseQuery>(u"OnCloseQuery", kTypeCloseQueryEvent),
        prop::Event<&TCustomForm::OnCreate>(u"OnCreate", kTypeNotifyEvent),
        prop::Event<&TCustomForm::OnDestroy>(u"OnDestroy", kTypeNotifyEvent),
        prop::Event<&TCustomForm::OnHide>(u"OnHide", kTypeNotifyEvent),
        prop::Event<&TCustomForm::OnShow>(u"OnShow", kTypeNotifyEvent),
        prop::Ord<&TCustomForm::Position, &TCustomForm::SetPosition>(u"Position", kTypePosition),
    });
VX_CLASS_INFO(TForm, {});
VX_CLASS_INFO(TFrame, {});
VX_CLASS_INFO(TDataModule, {});

namespace {

TButton* FindButton(const TWinControl& Parent, bool (TButton::*Role)() const) {
  for (int i = 0; i < Parent.ControlCount(); ++i) {
    TControl* c = Parent.Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    if (auto* b = dynamic_cast<TButton*>(c); b && (b->*Role)()) return b;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TButton* b = FindButton(*w, Role)) return b;
  }
  return nullptr;
}

}  // namespace

TCustomForm::TCustomForm() {
  SetVisible(false);
  Screen().AddForm(this);
}

void TCustomForm::DoDestroy() {
  if (!OnDestroy) return;
  const TFormNotifyEvent handler = std::move(OnDestroy);
  OnDestroy = nullptr;
  try {
    handler(this);
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
}

TCustomForm::~TCustomForm() {
  DoDestroy();
  if (Application().MainForm() == this) Application().SetMainForm(nullptr);
  DestroyHandle();
  DestroyComponents();
  Screen().RemoveForm(this);
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (Value != ActiveControl_) {
    ActiveControl_ = Value;
    if (Value) FreeNotification(Value);
  }
  if (Value && Visible() && HandleAllocated() && !ComponentState().Contains(csLoading) &&
      Value->CanFocus())
    Value->SetFocus();
}

void TCustomForm::FocusChanged(TWinControl* Control) {
  if (Control == ActiveControl_) return;
  ActiveControl_ = Control;
  if (Control) FreeNotification(Control);
}

TButton* TCustomForm::DefaultButton() const {
  return FindButton(*this, &TButton::Default);
}

TButton* TCustomForm::CancelButton() const {
  return FindButton(*this, &TButton::Cancel);
}

void TCustomForm::BeginUpdate() {
  if (UpdateCount_++ == 0)
    if (auto* peer = dynamic_cast<TFormPeer*>(Peer())) peer->SetDrawing(false);
}

void TCustomForm::EndUpdate() {
  if (UpdateCount_ == 0 || --UpdateCount_ > 0) return;
  if (auto* peer = dynamic_cast<TFormPeer*>(Peer())) peer->SetDrawing(true);
}

void TCustomForm::HandleNeeded() {
  Application().Initialize();
  TWinControl::HandleNeeded();
}

int TCustomForm::ShowModal() {
  if (Visible() || Modal_) throw EInvalidOperation(u"Cannot make a visible window modal");
  HandleNeeded();
  auto* peer = dynamic_cast<TFormPeer*>(Peer());
  if (!peer) throw EInvalidOperation(u"Cannot show a form modally without a window system");
  ModalResult_ = mrNone;
  // A modal form waits for the user: the arrow, even while a busy scope runs behind it.
  const TScreenCursor arrow(crDefault);
  return peer->ShowModal();
}

void TCustomForm::Show() {
  HandleNeeded();
  SetVisible(true);
  if (auto* peer = dynamic_cast<TFormPeer*>(Peer())) peer->BringToFront();
}

void TCustomForm::SetVisible(bool Value) {
  if (!Value && Showing_) {
    // Closed from its own OnShow (a start-up check): the form never appears.
    HiddenWhileShowing_ = true;
    return;
  }
  if (Value == Visible()) return;
  if (Value) {
    HiddenWhileShowing_ = false;
    {
      const TValueScope showing(Showing_, true);
      DoShow();
    }
    if (HiddenWhileShowing_) return;
  } else if (OnHide && !Destroying()) {
    OnHide(this);
  }
  TWinControl::SetVisible(Value);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

TCloseAction TCustomForm::DoClose(TCloseAction Action) {
  if (OnClose) OnClose(this, Action);
  return Action;
}

bool TCustomForm::CloseModal() {
  const TCloseAction action = CloseQuery() ? DoClose(caHide) : caNone;
  if (action == caNone) {
    ModalResult_ = mrNone;
    return false;
  }
  return true;
}

void TCustomForm::Close() {
  if (Modal_) {
    ModalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  if (DoClose(caHide) == caNone) return;
  if (Application().MainForm() == this) Application().Terminate();
  Hide();
}

TCustomForm* GetParentForm(const TControl* Control) {
  while (Control && Control->Parent()) Control = Control->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(Control));
}

void LoadForm(TCustomForm& Form) {
  InitInheritedComponent(Form);
  Form.DoCreate();
}

void TCustomForm::Notification(TComponent* Component, TOperation Operation) {
  TWinControl::Notification(Component, Operation);
  if (Operation == opRemove && Component == ActiveControl_) ActiveControl_ = nullptr;
}

TDataModule::TDataModule() {
  Screen().AddDataModule(this);
}

TDataModule::~TDataModule() {
  DestroyComponents();
  Screen().RemoveDataModule(this);
}

}  // namespace vx
