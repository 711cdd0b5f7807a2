#include "ui/streams/FormStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiTestUtil.h"

namespace vx {
namespace {

using namespace std::string_literals;

std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

std::u16string ReadErrorOf(const std::vector<uint8_t>& data) {
  try {
    ReadFormStream(data);
  } catch (const EReadError& e) {
    return e.Message();
  }
  return u"(no error)";
}

TEST(FormStreamTest, CompiledStreamsRoundTripByteForByte) {
  ASSERT_EQ(kSampleForms.size(), 2u);
  for (const auto* table : {&kSampleForms, &kSampleFormsDeu})
    for (const TBuiltinFormStream& s : *table) {
      const TFormObject tree = ReadFormStream(s.Data);
      EXPECT_EQ(WriteFormStream(tree), s.Data) << ToUtf8(s.ClassName);
    }
}

// A tree with every value type, built by hand, written, read and written again.
TEST(FormStreamTest, EveryValueTypeReadsBackAsWritten) {
  TFormObject root;
  root.ClassName = "TForm";
  root.Name = "F";
  auto add = [&](std::string path, TFormValue v) { root.Properties.push_back({path, v}); };
  auto typed = [](TFormValueType t, std::string bytes = {}, int64_t i = 0) {
    TFormValue v;
    v.Type = t;
    v.Bytes = std::move(bytes);
    v.Int = i;
    return v;
  };
  TFormValue list = typed(vaList);
  list.List = {TFormValue::Integer(1), TFormValue::Text(u"two")};
  TFormValue set = typed(vaSet);
  set.Set = {"fsBold", "fsItalic"};
  TFormValue collection = typed(vaCollection);
  collection.Items.resize(2);
  collection.Items[0].Properties.push_back({"Caption", TFormValue::Text(u"A")});
  collection.Items[1].HasOrder = true;
  collection.Items[1].Order = TFormValue::Integer(7);
  TFormValue wide = typed(vaWString);
  wide.Wide = u"\u05D0\u05D1";
  add("Null", typed(vaNull));
  add("List", list);
  add("I8", TFormValue::Integer(-128));
  add("I16", TFormValue::Integer(300));
  add("I32", TFormValue::Integer(-70000));
  add("Ext", TFormValue::Extended(-2.5));
  add("Short", TFormValue::Text(u"short"));
  add("Ident", TFormValue::Ident(u"alClient"));
  add("F", TFormValue::Boolean(false));
  add("T", TFormValue::Boolean(true));
  add("Bin", typed(vaBinary, "\0\x01\xFF"s));
  add("Set", set);
  add("Long", TFormValue::Text(std::u16string(300, u'x')));
  add("Nil", typed(vaNil));
  add("Coll", collection);
  add("Single", typed(vaSingle, "\0\0\xC0\x3F"s));  // 1.5f
  add("Curr", typed(vaCurrency, {}, 125000));
  add("Date", typed(vaDate, "\0\0\0\0\0\0\xF8\x3F"s));  // 1.5
  add("Wide", wide);
  add("I64", typed(vaInt64, {}, INT64_MIN));
  add("Utf8", TFormValue::Text(u"\u00FC"));
  add("Double", typed(vaDouble, "\0\0\0\0\0\0\x04\xC0"s));  // -2.5
  TFormObject child;
  child.HasPrefix = true;
  child.Flags = ffInherited | ffChildPos;
  child.ChildPos = TFormValue::Integer(2);
  child.ClassName = "TButton";
  root.Children.push_back(child);

  const std::vector<uint8_t> stream = WriteFormStream(root);
  const TFormObject back = ReadFormStream(stream);
  EXPECT_EQ(WriteFormStream(back), stream);
  ASSERT_EQ(back.Properties.size(), 22u);
  for (size_t i = 0; i < back.Properties.size(); ++i)
    EXPECT_EQ(back.Properties[i].Value.Type, root.Properties[i].Value.Type) << i;
  EXPECT_EQ(back.Properties[5].Value.AsFloat(), -2.5);
  EXPECT_EQ(back.Properties[12].Value.Type, vaLString);
  EXPECT_EQ(back.Properties[15].Value.AsFloat(), 1.5);
  EXPECT_EQ(back.Properties[17].Value.AsFloat(), 1.5);
  EXPECT_EQ(back.Properties[18].Value.AsText(), u"\u05D0\u05D1");
  EXPECT_EQ(back.Properties[19].Value.Int, INT64_MIN);
  EXPECT_EQ(back.Properties[20].Value.AsText(), u"\u00FC");
  EXPECT_EQ(back.Properties[21].Value.AsFloat(), -2.5);
  EXPECT_EQ(back.Properties[14].Value.Items[1].Order.Int, 7);
  ASSERT_EQ(back.Children.size(), 1u);
  EXPECT_EQ(back.Children[0].Flags, ffInherited | ffChildPos);
  EXPECT_EQ(back.Children[0].ChildPos.Int, 2);
}

TEST(FormStreamTest, TypeByteIsReadWithItsHighBitCleared) {
  const auto data = Bytes(
      "TPF0\x05TForm\x01"
      "F\x04Left\x82\x07\x00\x00"s);
  const TFormObject r = ReadFormStream(data);
  ASSERT_EQ(r.Properties.size(), 1u);
  EXPECT_EQ(r.Properties[0].Value.Type, vaInt8);
  EXPECT_EQ(r.Properties[0].Value.Int, 7);
  // End markers too: 0x80 closes a list, and the stream writes back as one that reads
  // the same.
  const auto list = Bytes(
      "TPF0\x05TForm\x01"
      "F\x01X\x81\x02\x05\x80\x00\x00"s);
  const TFormObject l = ReadFormStream(list);
  ASSERT_EQ(l.Properties[0].Value.List.size(), 1u);
  const std::vector<uint8_t> written = WriteFormStream(l);
  EXPECT_EQ(WriteFormStream(ReadFormStream(written)), written);
}

TEST(FormStreamTest, ExtendedConversionKeepsDoubles) {
  for (double d : {0.0, 1.0, -1.5, 0.1, 1e300, -4.9e-324, 123456789.125}) {
    uint8_t b[10];
    DoubleToExtended(d, b);
    EXPECT_EQ(ExtendedToDouble(b), d);
  }
  uint8_t inf[10];
  DoubleToExtended(INFINITY, inf);
  EXPECT_TRUE(std::isinf(ExtendedToDouble(inf)));
}

// Hostile input: every prefix of a valid stream, and streams that lie about lengths,
// types and nesting, are refused with a read error.
TEST(FormStreamTest, DamagedStreamsRaiseReadErrors) {
  const std::vector<uint8_t>& valid = kSampleForms[0].Data;
  for (size_t n = 4; n < valid.size(); ++n) {
    std::vector<uint8_t> cut(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_THROW(ReadFormStream(cut), EReadError) << n;
  }
  std::string deep =
      "TPF0\x05TForm\x01"
      "F\x01X"s;
  for (int i = 0; i < 200; ++i) deep += '\x01';
  struct Case {
    std::string Data;
    const char16_t* Message;
  };
  const Case cases[] = {
      {"TPF1\x05TForm\x00\x00\x00"s, u"Invalid stream format"},
      {"TPF", u"Invalid stream format"},
      {"TPF0\x05TForm\x01"
       "F\x01X\x16\x00\x00"s,
       u"Unknown value type"},
      {"TPF0\x05TForm\x01"
       "F\x01X\x0C\xFF\xFF\xFF\xFF\x00\x00"s,
       u"Stream read error"},
      {"TPF0\x05TForm\x01"
       "F\x01X\x12\x00\x00\x00\x40\x00\x00"s,
       u"Stream read error"},
      {"TPF0\x05TForm\x01"
       "F\x01X\x0E\x05\x00\x00\x00"s,
       u"Invalid stream format"},
      {"TPF0\x05TForm\x20"s, u"Stream read error"},
      {deep, u"Form stream nested too deeply"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadErrorOf(Bytes(c.Data)), c.Message);
}

// A root record F whose properties are Props, then the ends of its properties and children.
std::vector<uint8_t> RootWith(const std::string& Props) {
  return Bytes("TPF0\x05TForm\x01" "F"s + Props + "\x00\x00"s);
}

// Property X holding N copies of Element between Head and Tail.
std::string Repeated(std::string_view Head, std::string_view Element, size_t N,
                     std::string_view Tail) {
  std::string s = "\x01X"s + std::string(Head);
  for (size_t i = 0; i < N; ++i) s += Element;
  return s + std::string(Tail);
}

// Lists, sets and collections of up to kMaxFormListLength elements read; one more is refused.
// So is a stream whose lists, each under the cap, would take more memory than its size
// allows: a one-byte value takes a hundred times that as a record.
TEST(FormStreamTest, ListsAndMemoryAreCapped) {
  const std::string falseValue = "\x08"s;
  const std::string setName = "\x01" "a"s;
  const std::string emptyItem = "\x01\x00"s;
  struct Case {
    const char* What;
    std::string Head, Element, Tail;
  };
  const Case cases[] = {
      {"list", "\x01"s, falseValue, "\x00"s},
      {"set", "\x0B"s, setName, "\x00"s},
      {"collection", "\x0E"s, emptyItem, "\x00"s},
  };
  for (const Case& c : cases) {
    const std::string full = Repeated(c.Head, c.Element, kMaxFormListLength, c.Tail);
    EXPECT_NO_THROW(ReadFormStream(RootWith(full))) << c.What;
    const std::string over = Repeated(c.Head, c.Element, kMaxFormListLength + 1, c.Tail);
    EXPECT_EQ(ReadErrorOf(RootWith(over)), u"Form stream holds more than can be loaded")
        << c.What;
  }
  const std::string list = Repeated("\x01"s, falseValue, kMaxFormListLength - 1, "\x00"s);
  std::string lists;
  for (int i = 0; i < 3; ++i) lists += list;
  EXPECT_EQ(ReadErrorOf(RootWith(lists)), u"Form stream holds more than can be loaded");
}

TEST(FormStreamTest, DeeplyNestedRecordsAreCapped) {
  std::string s = "TPF0";
  for (int i = 0; i < kMaxFormNesting + 2; ++i) s += "\x05TForm\x00\x00"s;
  EXPECT_EQ(ReadErrorOf(Bytes(s)), u"Form stream nested too deeply");
}

}  // namespace
}  // namespace vx
