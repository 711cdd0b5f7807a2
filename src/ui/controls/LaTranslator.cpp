#include "ui/controls/LaTranslator.h"

#include "foundation/LaObject.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/controls/Form.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Screen.h"
#include "ui/model/Collection.h"
#include "ui/model/PropAccess.h"
#include "ui/streams/FormLoader.h"

namespace vx {

TTypeKinds TranslateKinds = 0;
bool TranslateFormPosition = false;
TLaQueryTranslateEvent OnQueryTranslate;
TLaTranslatedEvent OnTranslated;

namespace {

std::function<TLaLanguageSwitch()>& SwitchQuery() {
  static std::function<TLaLanguageSwitch()> query;
  return query;
}

bool& DirectionMemory() {
  static bool memory = false;
  return memory;
}

}  // namespace

void SetLaLanguageSwitchQuery(std::function<TLaLanguageSwitch()> Query) {
  SwitchQuery() = std::move(Query);
}

TLaLanguageSwitch LaLanguageSwitch() {
  return SwitchQuery() ? SwitchQuery()() : TLaLanguageSwitch{};
}

bool LaDirectionMemory() {
  return DirectionMemory();
}
void SetLaDirectionMemory(bool Value) {
  DirectionMemory() = Value;
}

bool TLaStringsModule::CanTranslate(TObject* Obj) {
  return dynamic_cast<TStringList*>(Obj) != nullptr;
}

void TLaStringsModule::Translate(TComponent* Component, TObject* Obj, int ListIndex,
                                 const TValue& Value, const std::u16string&) {
  auto& list = LaCast<TStringList>(Obj);
  if (ListIndex < 0 || ListIndex >= list.Count()) return;
  const TValue current = TValue::String(list.Strings(ListIndex));
  TComponent* root = Component;
  if (TComponent* owner = Component ? Component->Owner() : nullptr)
    if (dynamic_cast<TCustomForm*>(owner) || dynamic_cast<TFrame*>(owner)) root = owner;
  bool skip = false;
  if (OnQueryTranslate) OnQueryTranslate(root, Obj, nullptr, skip, Value, current);
  if (skip) return;
  auto* listControl = dynamic_cast<TCustomListControl*>(Component);
  const int selected = listControl ? listControl->ItemIndex() : -1;
  list.SetStrings(ListIndex, Value.AsString());
  if (listControl) listControl->SetItemIndex(selected);
  if (OnTranslated) OnTranslated(root, Obj, nullptr);
}

std::function<void()> TLaStringsModule::Keep(TComponent* Component, TObject* Obj,
                                             int ListIndex) {
  auto* list = dynamic_cast<TStringList*>(Obj);
  if (!list || ListIndex < 0 || ListIndex >= list->Count()) return {};
  auto* listControl = dynamic_cast<TCustomListControl*>(Component);
  return [list, ListIndex, text = list->Strings(ListIndex), listControl,
          selected = listControl ? listControl->ItemIndex() : -1] {
    list->SetStrings(ListIndex, text);
    if (listControl) listControl->SetItemIndex(selected);
  };
}

TLaModule* TLaModules::Find(TObject* Obj) const {
  if (!Obj) return nullptr;
  for (const auto& m : Modules_)
    if (m->CanTranslate(Obj)) return m.get();
  return nullptr;
}

TLaModules& LaTranslatorModules() {
  static TLaModules modules;
  static const bool registered = (modules.Register<TLaStringsModule>(), true);
  (void)registered;
  return modules;
}

TLaTranslator::TLaTranslator(const TFormResources& Source, TLaLanguageSwitch Switch)
    : Source_(Source), Switch_(Switch) {}

void TLaTranslator::TranslateForm(TCustomForm& Form) {
  const bool mirror = (Switch_.Flags & lsMirrorLayouts) != 0;
  // Mirroring twice puts everything back where it was.
  const auto flip = [this, &Form] {
    Undo_.push_back([&Form] { Form.FlipChildren(true); });
    Form.FlipChildren(true);
  };
  if (mirror && Switch_.PreviousRightToLeft) flip();
  for (int i = 0; i < Form.ComponentCount(); ++i)
    if (auto* frame = dynamic_cast<TFrame*>(Form.Components(i))) Translate(*frame);
  Translate(Form);
  if (mirror && Switch_.CurrentRightToLeft) flip();
}

void TLaTranslator::Rollback() noexcept {
  while (!Undo_.empty()) {
    try {
      Undo_.back()();
    } catch (...) {
      // A value the control took before takes it again; nothing else can be done here.
    }
    Undo_.pop_back();
  }
}

void TLaTranslator::Translate(TComponent& Root) {
  for (const std::u16string& name : FormClassChain(Root.ClassInfo(), Source_))
    TranslateResource(Root, name);
}

void TLaTranslator::TranslateResource(TComponent& Root, std::u16string ClassName) {
  Root_ = &Root;
  if (ClassName.empty()) ClassName = Root.ClassName();
  std::span<const uint8_t> data;
  if (!Source_.Find(ClassName, data) || !IsFormStream(data)) return;
  // The whole stream is read before anything is applied: a damaged satellite changes
  // nothing.
  const TFormObject record = ReadFormStream(data);
  ReadRecord(record, nullptr, true);
}

TComponent* TLaTranslator::FindUnnamed(const TComponent& Owner, const std::u16string& ClassName,
                                       int Index) {
  for (int i = 0; i < Owner.ComponentCount(); ++i) {
    TComponent* c = Owner.Components(i);
    if (c->Name().empty() && SameText(c->ClassName(), ClassName) && Index-- == 0) return c;
  }
  return nullptr;
}

void TLaTranslator::ReadRecord(const TFormObject& Record, TComponent* Parent, bool IsRoot) {
  const std::u16string name = Record.NameW();
  TComponent* component = nullptr;
  if (IsRoot) {
    component = Root_;
  } else if (Parent) {
    if (!name.empty()) {
      component = Parent->FindComponent(name);
      if (!component) component = Root_->FindComponent(name);
    } else {
      // Unnamed records count on across every form of the pass.
      const std::u16string className = Record.ClassNameW();
      int n = 0;
      for (const std::u16string& c : UnnamedClasses_)
        if (c == className) ++n;
      UnnamedClasses_.push_back(className);
      component = FindUnnamed(*Parent, className, n);
      if (!component) component = FindUnnamed(*Root_, className, n);
    }
  }
  Current_ = component;
  for (const TFormProperty& p : Record.Properties) ReadProperty(component, p);
  for (const TFormObject& child : Record.Children) ReadRecord(child, component, false);
  if (auto* control = dynamic_cast<TControl*>(component)) control->TextChanged();
}

void TLaTranslator::ReadProperty(TObject* Target, const TFormProperty& Property) {
  PropertyName_ = FromUtf8(Property.Path);
  PropertyPath_ = PropertyName_;
  LastPart_.clear();
  Target_ = Target;
  PropInfo_ = nullptr;
  ListIndex_ = 0;
  if (Target) {
    TPropPath path;
    if (ResolvePropPath(*Target, PropertyName_, path)) {
      Target_ = path.Target;
      PropInfo_ = path.Info;
      LastPart_ = path.LastPart;
    } else {
      Target_ = nullptr;  // an object property holding nothing: the value is dropped
    }
  }
  ReadValue(Property.Value);
}

void TLaTranslator::ReadValue(const TFormValue& Value) {
  if (Value.Type == vaCollection) {
    if (PropInfo_ && PropInfo_->Kind() != tkClass)
      throw EReadError(LoadResString(res::SInvalidData));
    TCollection* collection = nullptr;
    if (Target_ && PropInfo_)
      if (TObject* held = PropInfo_->GetObj(*Target_)) collection = &LaCast<TCollection>(held);
    for (size_t i = 0; i < Value.Items.size(); ++i) {
      TCollectionItem* live = collection && static_cast<int>(i) < collection->Count()
                                  ? collection->Items(static_cast<int>(i))
                                  : nullptr;
      for (const TFormProperty& p : Value.Items[i].Properties) ReadProperty(live, p);
    }
    return;
  }
  if (Value.Type == vaList) {
    int index = 0;
    for (const TFormValue& element : Value.List) {
      ListIndex_ = index++;
      if (element.Type == vaList || element.Type == vaCollection)
        ReadValue(element);
      else
        ApplyValue(element);
    }
    return;
  }
  ApplyValue(Value);
}

void TLaTranslator::ApplyValue(const TFormValue& Value) {
  const TValue value = StreamValue(Value, PropInfo_ ? PropInfo_->Type : nullptr);
  if (value.IsEmpty() || !Target_) return;
  if (!PropInfo_) {
    if (TLaModule* module = LaTranslatorModules().Find(Target_)) {
      if (auto keep = module->Keep(Current_, Target_, ListIndex_))
        Undo_.push_back(std::move(keep));
      module->Translate(Current_, Target_, ListIndex_, value, PropertyPath_);
    }
    return;
  }
  try {
    const TValue current = GetPropValue(*Target_, *PropInfo_);
    if (Compatible(value, current) && !(value == current) && !Excluded(value, current)) {
      // Kept before the write: a setter that fails half-way is put back too.
      Undo_.push_back([target = Target_, info = PropInfo_, current] {
        SetPropValue(*target, *info, current);
      });
      SetPropValue(*Target_, *PropInfo_, value);
      if (OnTranslated) OnTranslated(Root_, Target_, PropInfo_);
    }
  } catch (const std::exception& e) {
    const auto* ex = dynamic_cast<const Exception*>(&e);
    const std::u16string message = ex ? ex->Message() : FromUtf8(e.what());
    throw Exception(Format(LoadResString(res::SCouldNotTranslate),
                           {Target_->ClassName(), PropertyName_, message}));
  }
}

bool TLaTranslator::Excluded(const TValue& NewValue, const TValue& CurrentValue) {
  const TTypeKind kind = PropInfo_->Kind();
  bool skip;
  if (PropertyName_ == u"Charset" || TranslateKinds == 0)
    skip = false;
  else if (DirectionChanged_ && kind == tkInteger)
    skip = false;
  else
    skip = kind > 31 || (TranslateKinds & KindBit(kind)) == 0;
  if (!skip) {
    if (Target_ == Root_)
      skip = !TranslateFormPosition &&
             (PropertyName_ == u"Position" || PropertyName_ == u"Left" || PropertyName_ == u"Top");
    else
      skip = PropertyName_ == u"ConnectionString";
  }
  if (OnQueryTranslate) OnQueryTranslate(Root_, Target_, PropInfo_, skip, NewValue, CurrentValue);
  return skip;
}

void RetranslateAll(const TFormResources& Source, const TLaLanguageSwitch& Switch) {
  TLaTranslator translator(Source, Switch);
  const bool directionChanged = Switch.CurrentRightToLeft != LaDirectionMemory();
  translator.SetDirectionChanged(directionChanged);
  try {
    for (int i = 0; i < Screen().DataModuleCount(); ++i)
      translator.Translate(*Screen().DataModules(i));
    for (int i = 0; i < Screen().FormCount(); ++i) translator.TranslateForm(*Screen().Forms(i));
  } catch (...) {
    translator.Rollback();
    throw;
  }
  if (directionChanged) SetLaDirectionMemory(Switch.CurrentRightToLeft);
}

void TranslateAllForms() {
  RetranslateAll(CurrentFormResources(), LaLanguageSwitch());
}

}  // namespace vx
