// LaTranslator: re-applies the form streams of the current language to forms that are
// already open. It reads each stream itself, matches every record to a live component
// (by name, or by class and order for unnamed ones), compares each value with the
// component's current value and writes only values that differ and pass the filter.
// Values addressed to objects without published properties (the strings of a string list)
// go to the translator modules. It never creates or destroys a component.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ui/model/Component.h"
#include "ui/model/Value.h"
#include "ui/streams/FormResources.h"
#include "ui/streams/FormStream.h"

namespace vx {

class TCustomForm;

// Root, target object, its property (nullptr for a module's value), the skip flag (in and
// out), the new value and the current value.
using TLaQueryTranslateEvent =
    std::function<void(TComponent* Root, TObject* Target, const TPropInfo* Info, bool& Skip,
                       const TValue& NewValue, const TValue& CurrentValue)>;
using TLaTranslatedEvent =
    std::function<void(TComponent* Root, TObject* Target, const TPropInfo* Info)>;

// Settings of every pass (process-wide, user-interface thread). An empty kind set
// translates every kind; program start sets the string kinds.
extern TTypeKinds TranslateKinds;
extern bool TranslateFormPosition;
extern TLaQueryTranslateEvent OnQueryTranslate;
extern TLaTranslatedEvent OnTranslated;

// Base of the modules that apply values to objects without published properties.
class TLaModule {
 public:
  virtual ~TLaModule() = default;
  virtual bool CanTranslate(TObject* Obj) = 0;
  virtual void Translate(TComponent* Component, TObject* Obj, int ListIndex, const TValue& Value,
                         const std::u16string& PropertyPath) = 0;
  // What puts back the state Translate would change, taken before it runs; a pass that
  // fails later calls it. The default has nothing to put back.
  virtual std::function<void()> Keep(TComponent* Component, TObject* Obj, int ListIndex) {
    (void)Component;
    (void)Obj;
    (void)ListIndex;
    return {};
  }
};

// Replaces the items of string lists in place: an index beyond the list is ignored, and a
// list control keeps its selection.
class TLaStringsModule : public TLaModule {
 public:
  bool CanTranslate(TObject* Obj) override;
  void Translate(TComponent* Component, TObject* Obj, int ListIndex, const TValue& Value,
                 const std::u16string& PropertyPath) override;
  std::function<void()> Keep(TComponent* Component, TObject* Obj, int ListIndex) override;
};

class TLaModules {
 public:
  ~TLaModules() { Clear(); }
  // Creates one T and appends it, unless a module of exactly that class is registered.
  template <class T>
  void Register() {
    for (const auto& m : Modules_) {
      const TLaModule& module = *m;
      if (typeid(module) == typeid(T)) return;
    }
    Modules_.push_back(std::make_unique<T>());
  }
  int Count() const { return static_cast<int>(Modules_.size()); }
  TLaModule* Items(int Index) const { return Modules_.at(static_cast<size_t>(Index)).get(); }
  // The first module, in registration order, that handles Obj, or nullptr.
  TLaModule* Find(TObject* Obj) const;
  void Clear() { Modules_.clear(); }

 private:
  std::vector<std::unique_ptr<TLaModule>> Modules_;
};

// The process-wide module registry, with TLaStringsModule registered.
TLaModules& LaTranslatorModules();

// What a pass needs to know of the language switch before it: whether the current and the
// previous language are written right to left, and the switch flags (16: mirror layouts
// when the direction changes). The resource-language module answers it; until it does,
// every language is left to right.
struct TLaLanguageSwitch {
  bool CurrentRightToLeft = false;
  bool PreviousRightToLeft = false;
  uint8_t Flags = 0;
};
constexpr uint8_t lsMirrorLayouts = 16;
void SetLaLanguageSwitchQuery(std::function<TLaLanguageSwitch()> Query);
TLaLanguageSwitch LaLanguageSwitch();
// The layout direction the last pass applied (true: right to left).
bool LaDirectionMemory();
void SetLaDirectionMemory(bool Value);

class TLaTranslator {
 public:
  explicit TLaTranslator(const TFormResources& Source = CurrentFormResources(),
                         TLaLanguageSwitch Switch = {});

  bool DirectionChanged() const { return DirectionChanged_; }
  void SetDirectionChanged(bool Value) { DirectionChanged_ = Value; }

  // Mirrors the form back when the previous language was right to left, translates its
  // frames and the form, and mirrors it when the current one is (with lsMirrorLayouts).
  void TranslateForm(TCustomForm& Form);
  // Applies every stream of Root's class chain, the base class first.
  void Translate(TComponent& Root);
  // Applies one stream (Root's own class when ClassName is empty); nothing happens when
  // there is none or it is no form stream.
  void TranslateResource(TComponent& Root, std::u16string ClassName = {});
  // Takes back every change this translator made (values, list items, mirroring), the last
  // first: a pass that fails half-way leaves every form as it was.
  void Rollback() noexcept;

 private:
  void ReadRecord(const TFormObject& Record, TComponent* Parent, bool IsRoot);
  TComponent* FindUnnamed(const TComponent& Owner, const std::u16string& ClassName, int Index);
  void ReadProperty(TObject* Target, const TFormProperty& Property);
  void ReadValue(const TFormValue& Value);
  void ApplyValue(const TFormValue& Value);
  bool Excluded(const TValue& NewValue, const TValue& CurrentValue);

  const TFormResources& Source_;
  TLaLanguageSwitch Switch_;
  // The fields of one pass.
  TComponent* Current_ = nullptr;
  TComponent* Root_ = nullptr;
  int ListIndex_ = 0;
  std::u16string PropertyName_;
  TObject* Target_ = nullptr;
  std::u16string PropertyPath_;
  const TPropInfo* PropInfo_ = nullptr;
  std::u16string LastPart_;
  std::vector<std::u16string> UnnamedClasses_;
  bool DirectionChanged_ = false;
  // How to take back each change made so far, in the order they were made.
  std::vector<std::function<void()>> Undo_;
};

// The re-translation pass over every open data module and form, with Source's streams:
// the hook the language switch calls once it has loaded a satellite. All or nothing: when
// any value cannot be applied, every change of the pass is taken back before the error
// goes on to the caller, and the direction memory keeps the direction before.
void RetranslateAll(const TFormResources& Source, const TLaLanguageSwitch& Switch);
// RetranslateAll with the current form resources and language switch.
void TranslateAllForms();

}  // namespace vx
