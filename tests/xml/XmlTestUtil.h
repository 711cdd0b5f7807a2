// Helpers of the XML tests: documents read from bytes in memory, files in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/TempDirTest.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "xml/LaXmlFile.h"

namespace vx::xmltest {

// Reads Bytes into Xml; the result of LoadFromStream.
inline bool Read(TLaXmlFile& Xml, const std::string& Bytes) {
  TReadOnlyMemoryStream stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  return Xml.LoadFromStream(stream);
}

// What reading Bytes raised: whether it was EXmlException, the failure's text (the
// detail of an EXmlException), and its position.
struct TFailure {
  bool Raised = false;
  bool Xml = false;
  std::u16string Text;
  int Line = 0;
  int Column = 0;
};

inline TFailure Failure(TLaXmlFile& Xml, const std::string& Bytes) {
  TFailure f;
  try {
    Read(Xml, Bytes);
  } catch (const EXmlException& e) {
    f = {true, true, e.Detail, e.Line, e.Column};
  } catch (const Exception& e) {
    f = {true, false, e.Message(), 0, 0};
  }
  return f;
}

class XmlDirTest : public test::TempDirTest {
 protected:
  XmlDirTest() : TempDirTest("vx-xml-") {}
};

}  // namespace vx::xmltest
