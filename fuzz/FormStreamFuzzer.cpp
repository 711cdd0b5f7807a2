// libFuzzer target over form streams: reading, writing back, creating a form from the
// stream, and translating into a fixed component tree. A satellite is outside input; none of
// this may crash, hang, read outside the input or write outside the tree, a stream that
// reads must write back to a stream that reads the same, and the parents of the controls of
// a form created from it, whole or in part, never make a cycle.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ui/controls/Button.h"
#include "ui/controls/Form.h"
#include "ui/controls/Image.h"
#include "ui/controls/LaTranslator.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/PageControl.h"
#include "ui/streams/FormLoader.h"
#include "ui/streams/FormStream.h"

namespace vx {

class TFuzzForm : public TForm {
  VX_COMPONENT(TFuzzForm, TForm)
};
VX_CLASS_INFO(TFuzzForm, {});

namespace {

// Creates a new form from Source as the setup does, then checks that the parents of every
// control it owns end (finding a control's form walks them).
void CreateForm(const TFormResources& Source) {
  TFuzzForm form;
  try {
    InitInheritedComponent(form, Source);
  } catch (const Exception&) {
  }
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(form.Components(i));
    if (!control) continue;
    int depth = 0;
    for (const TControl* c = control; c; c = c->Parent())
      if (++depth > form.ComponentCount() + 1) std::abort();  // a cycle
  }
}

}  // namespace
}  // namespace vx

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace vx;
  const std::span<const uint8_t> input(Data, Size);
  try {
    const std::vector<uint8_t> written = WriteFormStream(ReadFormStream(input));
    if (WriteFormStream(ReadFormStream(written)) != written) std::abort();
  } catch (const Exception&) {
  }

  TFuzzForm form;
  form.SetName(u"Form");
  auto* pages = form.Add(std::make_unique<TPageControl>());
  pages->SetName(u"Pages");
  pages->SetParent(&form);
  auto* page = form.Add(std::make_unique<TTabSheet>());
  page->SetName(u"Page1");
  page->SetParent(pages);
  auto* ok = form.Add(std::make_unique<TButton>());
  ok->SetName(u"Ok");
  ok->SetParent(page);
  form.Add(std::make_unique<TButton>())->SetParent(&form);  // unnamed
  auto* list = form.Add(std::make_unique<TListBox>());
  list->SetName(u"List");
  list->Items()->SetCommaText(u"a,b,c");
  list->SetItemIndex(1);
  form.Add(std::make_unique<TLabel>())->SetName(u"Caption1");
  auto* banner = form.Add(std::make_unique<TImage>());  // bitmaps are outside input too
  banner->SetName(u"Banner");
  banner->SetParent(&form);

  TMemoryFormResources source;
  source.Add(u"TFuzzForm", std::vector<uint8_t>(Data, Data + Size));
  CreateForm(source);

  TranslateKinds = 0;  // every kind, for the widest reach
  try {
    RetranslateAll(source, {.CurrentRightToLeft = (Size % 2) != 0, .Flags = lsMirrorLayouts});
  } catch (const Exception&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
