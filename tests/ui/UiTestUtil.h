// Small helpers of the form-library tests: streams compiled from form text, and test form
// classes with a published handler.
#pragma once

#include <string_view>
#include <vector>

#include "ui/controls/Button.h"
#include "ui/controls/Form.h"
#include "ui/model/Collection.h"
#include "ui/streams/FormResources.h"
#include "ui/streams/FormText.h"

namespace vx {

// The sample forms compiled by the form compiler at build time, English and German.
struct TBuiltinFormStream {
  std::u16string_view ClassName;
  std::vector<uint8_t> Data;
};
extern const std::vector<TBuiltinFormStream> kSampleForms;
extern const std::vector<TBuiltinFormStream> kSampleFormsDeu;

}  // namespace vx

namespace vx::test {

inline std::vector<uint8_t> Compile(std::string_view Text) {
  return WriteFormStream(ParseFormText(Text, "test"));
}

// A form class chain: TBaseForm <- TMiddleForm <- TDerivedForm. TBaseForm publishes
// ButtonClick, which counts its calls.
class TBaseForm : public TForm {
  VX_COMPONENT(TBaseForm, TForm)

 public:
  void ButtonClick(TObject*) { ++Clicks; }
  int Clicks = 0;
};

class TMiddleForm : public TBaseForm {
  VX_COMPONENT(TMiddleForm, TBaseForm)
};

class TDerivedForm : public TMiddleForm {
  VX_COMPONENT(TDerivedForm, TMiddleForm)
};

// A column of TSampleColumns' collection.
class TSampleColumn : public TCollectionItem {
  VX_PUBLISHED(TSampleColumn, TCollectionItem)

 public:
  const std::u16string& Caption() const { return Caption_; }
  void SetCaption(std::u16string Value) { Caption_ = std::move(Value); }
  int Width() const { return Width_; }
  void SetWidth(int Value) { Width_ = Value; }

 private:
  std::u16string Caption_;
  int Width_ = 50;
};

// A non-visual component with a property of each remaining kind.
class TSampleColumns : public TComponent {
  VX_COMPONENT(TSampleColumns, TComponent)

 public:
  TSampleColumns() : Items_(std::make_unique<TCollection>(TSampleColumn::StaticClassInfo())) {}
  double Ratio() const { return Ratio_; }
  void SetRatio(double Value) { Ratio_ = Value; }
  double Small() const { return Small_; }
  void SetSmall(double Value) { Small_ = Value; }
  double Money() const { return Money_; }
  void SetMoney(double Value) { Money_ = Value; }
  double When() const { return When_; }
  void SetWhen(double Value) { When_ = Value; }
  double Exact() const { return Exact_; }
  void SetExact(double Value) { Exact_ = Value; }
  int64_t Big() const { return Big_; }
  void SetBig(int64_t Value) { Big_ = Value; }
  const std::u16string& Data() const { return Data_; }
  void SetData(std::u16string Value) { Data_ = std::move(Value); }
  const std::u16string& Wide() const { return Wide_; }
  void SetWide(std::u16string Value) { Wide_ = std::move(Value); }
  uint8_t Letter() const { return Letter_; }
  void SetLetter(uint8_t Value) { Letter_ = Value; }
  uint32_t Mask() const { return Mask_; }
  void SetMask(uint32_t Value) { Mask_ = Value; }
  TComponent* Link() const { return Link_; }
  void SetLink(TComponent* Value) { Link_ = Value; }
  TCollection* Items() const { return Items_.get(); }

 private:
  double Ratio_ = 0, Small_ = 0, Money_ = 0, When_ = 0, Exact_ = 0;
  int64_t Big_ = 0;
  std::u16string Data_, Wide_;
  uint8_t Letter_ = 'a';
  uint32_t Mask_ = 0;
  TComponent* Link_ = this;
  std::unique_ptr<TCollection> Items_;
};

class TSampleForm : public TBaseForm {
  VX_COMPONENT(TSampleForm, TBaseForm)
};

// Installs a stream source for the life of the object.
class TScopedFormResources {
 public:
  explicit TScopedFormResources(TFormResources& Source) : Previous_(SetFormResources(&Source)) {}
  ~TScopedFormResources() { SetFormResources(Previous_); }
  TScopedFormResources(const TScopedFormResources&) = delete;
  TScopedFormResources& operator=(const TScopedFormResources&) = delete;

 private:
  TFormResources* Previous_;
};

}  // namespace vx::test
