// bench_form_memory: the most memory creating a form from a satellite's stream takes, against
// the stream's size. Each case is a stream of about 4 MB made of the cheapest records, list
// elements, collection items, set names or strings, or a wizard-sized valid form; the figure
// is the peak of live heap bytes from reading the stream to the form's end. Goal: the peak of
// any stream stays under 48 times its size plus 16 MB (the setup is a 32-bit program); it
// was 228 times for a list of one-byte values.
//
//   build/bench/bench/bench_form_memory
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "ui/controls/Form.h"
#include "ui/streams/FormLoader.h"
#include "ui/streams/FormText.h"

namespace {

// Live and peak heap bytes of this program, kept by its operator new and delete below.
std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

// The size is kept in front of each block, so that delete can take it off again.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t Size) {
  auto* block = static_cast<unsigned char*>(std::malloc(Size + kHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block) = Size;
  const size_t live = gLive += Size;
  for (size_t peak = gPeak; live > peak && !gPeak.compare_exchange_weak(peak, live);) {
  }
  return block + kHeader;
}

void Free(void* Pointer) {
  if (!Pointer) return;
  auto* block = static_cast<unsigned char*>(Pointer) - kHeader;
  gLive -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(size_t Size) { return Allocate(Size); }
void* operator new[](size_t Size) { return Allocate(Size); }
void operator delete(void* Pointer) noexcept { Free(Pointer); }
void operator delete[](void* Pointer) noexcept { Free(Pointer); }
void operator delete(void* Pointer, size_t) noexcept { Free(Pointer); }
void operator delete[](void* Pointer, size_t) noexcept { Free(Pointer); }

namespace vx {

class TMemoryBenchForm : public TForm {
  VX_COMPONENT(TMemoryBenchForm, TForm)
};
VX_CLASS_INFO(TMemoryBenchForm, {});

namespace {

constexpr size_t kStreamSize = 4 << 20;

std::string Short(const std::string& Text) {
  return static_cast<char>(Text.size()) + Text;
}

// A form stream whose root holds one property Path of type Type, whose payload is Element
// repeated to about kStreamSize bytes, then End.
std::vector<uint8_t> PropertyStream(const std::string& Path, char Type,
                                    const std::string& Element, const std::string& End) {
  std::string s = "TPF0" + Short("TMemoryBenchForm") + Short("F") + Short(Path) + Type;
  while (s.size() < kStreamSize) s += Element;
  s += End + std::string("\0\0", 2);
  return {s.begin(), s.end()};
}

// Root properties, each a list of one-byte values just under the length cap.
std::vector<uint8_t> ListsStream() {
  std::string s = "TPF0" + Short("TMemoryBenchForm") + Short("F");
  const std::string list = Short("Tag") + '\x01' + std::string(kMaxFormListLength - 1, '\x08') +
                           '\0';
  while (s.size() < kStreamSize) s += list;
  s += std::string("\0\0", 2);
  return {s.begin(), s.end()};
}

// Unnamed buttons on the root, about kStreamSize bytes of them.
std::vector<uint8_t> RecordStream() {
  std::string s = "TPF0" + Short("TMemoryBenchForm") + Short("F") + '\0';
  const std::string button = Short("TButton") + Short("") + std::string("\0\0", 2);
  while (s.size() < kStreamSize) s += button;
  s += '\0';
  return {s.begin(), s.end()};
}

// A list box whose Items.Strings are empty strings.
std::vector<uint8_t> StringsStream() {
  std::string s = "TPF0" + Short("TMemoryBenchForm") + Short("F") + '\0' + Short("TListBox") +
                  Short("L") + Short("Items.Strings") + '\x01';
  while (s.size() < kStreamSize) s += std::string("\x06\0", 2);
  s += std::string("\0\0\0\0", 4);
  return {s.begin(), s.end()};
}

// A valid form: pages of labelled controls, about what the wizard holds, repeated to fill.
std::vector<uint8_t> ValidStream() {
  std::string t = "object F: TMemoryBenchForm\n Caption = 'Setup'\n";
  for (int p = 0; p < 200; ++p) {
    const std::string id = std::to_string(p);
    t += " object Label" + id + ": TLabel\n  Left = 8\n  Top = 16\n  Width = 200\n"
         "  Caption = 'Label text " + id + "'\n end\n";
    t += " object Check" + id + ": TCheckBox\n  Left = 220\n  Caption = 'Option " + id +
         "'\n  TabOrder = 1\n end\n";
    t += " object List" + id + ": TListBox\n  Items.Strings = ( 'One' 'Two' 'Three' )\n end\n";
  }
  return WriteFormStream(ParseFormText(t + "end\n", "bench"));
}

// Reads Stream into a new form once; reports the peak of live bytes over the stream's size
// and whether the stream was refused.
void Measure(benchmark::State& State, const std::vector<uint8_t>& Stream) {
  TMemoryFormResources source;
  source.Add(u"TMemoryBenchForm", Stream);
  size_t peak = 0;
  bool refused = false;
  for (auto _ : State) {
    const size_t before = gLive;
    gPeak = before;
    try {
      TMemoryBenchForm form;
      InitInheritedComponent(form, source);
    } catch (const Exception&) {
      refused = true;
    }
    peak = gPeak - before;
  }
  State.counters["stream_MB"] = static_cast<double>(Stream.size()) / 1e6;
  State.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  State.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(Stream.size());
  State.counters["refused"] = refused;
}

void BM_OneByteListElements(benchmark::State& State) {
  Measure(State, PropertyStream("Tag", '\x01', "\x08", std::string(1, '\0')));
}
void BM_ListsUnderTheLengthCap(benchmark::State& State) { Measure(State, ListsStream()); }
void BM_EmptyCollectionItems(benchmark::State& State) {
  Measure(State, PropertyStream("Tag", '\x0E', std::string("\x01\0", 2), std::string(1, '\0')));
}
void BM_SetNames(benchmark::State& State) {
  Measure(State, PropertyStream("Tag", '\x0B', "\x01" "a", std::string(1, '\0')));
}
void BM_EmptyRecords(benchmark::State& State) { Measure(State, RecordStream()); }
void BM_EmptyStrings(benchmark::State& State) { Measure(State, StringsStream()); }
void BM_ValidForm(benchmark::State& State) { Measure(State, ValidStream()); }

BENCHMARK(BM_OneByteListElements)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListsUnderTheLengthCap)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyCollectionItems)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetNames)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyRecords)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyStrings)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidForm)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
