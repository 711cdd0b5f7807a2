// bench_forms: creating a form the size of the main wizard (about 120 components) from its
// stream, and re-translating it in a language switch. Goal: under 5 ms each.
//
//   build/bench/bench/bench_forms
#include <benchmark/benchmark.h>

#include <string>

#include "ui/controls/Form.h"
#include "ui/controls/LaTranslator.h"
#include "ui/streams/FormLoader.h"
#include "ui/streams/FormText.h"
#include "wizard/LaWizard.h"

namespace vx {

class TBenchForm : public TForm {
  VX_COMPONENT(TBenchForm, TForm)
};
VX_CLASS_INFO(TBenchForm, {});

namespace {

// Twelve pages of nine controls each, the buttons and the wizard: 123 components. Suffix
// marks the language of every text.
std::string WizardText(const std::string& Suffix) {
  std::string t = "object BenchForm: TBenchForm\n Caption = 'Setup" + Suffix +
                  "'\n ClientWidth = 500\n Font.Name = 'Tahoma'\n object Pages: TPageControl\n"
                  "  Width = 500\n  Height = 320\n";
  for (int p = 0; p < 12; ++p) {
    const std::string page = std::to_string(p);
    t += "  object Page" + page + ": TTabSheet\n   Caption = 'Page " + page + Suffix + "'\n";
    for (int c = 0; c < 3; ++c) {
      const std::string id = page + "_" + std::to_string(c);
      t += "   object Label" + id +
           ": TLabel\n    Left = 8\n    Top = " + std::to_string(8 + c * 24) +
           "\n    Width = 200\n    Caption = 'Label text " + id + Suffix + "'\n    Hint = 'Hint" +
           Suffix + "'\n   end\n";
      t += "   object Check" + id +
           ": TCheckBox\n    Left = 220\n    Width = 150\n    Caption = "
           "'Option " +
           id + Suffix + "'\n    TabOrder = " + std::to_string(c) + "\n   end\n";
    }
    t += "   object Edit" + page +
         ": TEdit\n    Left = 8\n    Top = 100\n    Text = 'C:\\Program Files'\n   end\n";
    t += "   object List" + page + ": TListBox\n    Top = 130\n    Items.Strings = ( 'One" +
         Suffix + "' 'Two" + Suffix + "' 'Three" + Suffix + "' )\n   end\n";
    t += "   object Info" + page + ": TLabel\n    Caption = 'Info" + Suffix + "'\n   end\n";
    t += "  end\n";
  }
  t += " end\n object BackButton: TButton\n  Caption = '&Back" + Suffix +
       "'\n end\n object NextButton: TButton\n  Caption = '&Next" + Suffix +
       "'\n end\n object CancelButton: TButton\n  Caption = 'Cancel" + Suffix +
       "'\n end\n object Wizard: TLaWizard\n  PageControl = Pages\n  BackButton = BackButton\n"
       "  NextButton = NextButton\n  Caption = 'Setup - %s'\n end\nend\n";
  return t;
}

TMemoryFormResources Source(const std::string& Suffix) {
  // Nothing else in this program names the wizard's class, so register it by hand.
  RegisterPublishedClass(TLaWizard::StaticClassInfo());
  TMemoryFormResources r;
  r.Add(u"TBenchForm", WriteFormStream(ParseFormText(WizardText(Suffix), "bench")));
  return r;
}

void BM_CreateFormFromStream(benchmark::State& State) {
  const TMemoryFormResources english = Source("");
  for (auto _ : State) {
    TBenchForm form;
    InitInheritedComponent(form, english);
    benchmark::DoNotOptimize(form.ComponentCount());
  }
  TBenchForm form;
  InitInheritedComponent(form, english);
  State.counters["components"] = form.ComponentCount();
}
BENCHMARK(BM_CreateFormFromStream)->Unit(benchmark::kMillisecond);

void BM_RetranslateAllForms(benchmark::State& State) {
  const TMemoryFormResources english = Source("");
  const TMemoryFormResources german = Source(" (de)");
  TranslateKinds = tkStrings;
  TBenchForm form;
  InitInheritedComponent(form, english);
  bool toGerman = true;
  for (auto _ : State) {
    // Every pass switches language, so every text is written.
    RetranslateAll(toGerman ? german : english, {});
    toGerman = !toGerman;
  }
}
BENCHMARK(BM_RetranslateAllForms)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
