#include "net/HttpResponseParser.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace std::string_literals;

constexpr uint64_t kCap = 1000;

// Feeds Text whole, then byte by byte: an answer must read the same however it arrives.
template <class TCheck>
void ForEachSplit(const std::string& Text, bool Close, TCheck Check) {
  for (size_t piece : {Text.size() + 1, size_t{1}, size_t{7}}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    THttpResponseParser p(kCap);
    for (size_t i = 0; i < Text.size() && p.Fault() == THttpParseFault::None; i += piece)
      p.Feed(std::string_view(Text).substr(i, piece));
    if (Close) p.FinishAtClose();
    Check(p);
  }
}

TEST(HttpResponseParserTest, ReadsBodiesOfEveryFraming) {
  struct TCase {
    const char* Name;
    std::string Text;
    bool Close;
    int Status;
    std::string Body;
  };
  const TCase cases[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloIGNORED", false, 200, "hello"},
      {"bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nhi", false, 200, "hi"},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
       "3;ext=1\r\nabc\r\nA \r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n",
       false, 200, "abc0123456789"},
      {"chunked beside identity",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity, Chunked\r\n"
       "Content-Length: 99\r\n\r\n2\r\nok\r\n0\r\n\r\n",
       false, 200, "ok"},
      {"to the close", "HTTP/1.1 200 OK\r\nX: y\r\n\r\nall of it", true, 200, "all of it"},
      {"interim answers",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nA: b\r\n\r\n"
       "HTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx",
       false, 201, "x"},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, 204, ""},
      {"not modified", "HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n", false, 304, ""},
      {"empty length", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, 404, ""},
      {"repeated equal lengths",
       "HTTP/1.1 200 OK\r\nContent-Length: 1, 1\r\nContent-Length: 1"
       "\r\n\r\nz",
       false, 200, "z"},
      {"blank line first", "\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nq", false, 200, "q"},
      {"exactly at the cap",
       "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'c'), false, 200,
       std::string(1000, 'c')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ForEachSplit(c.Text, c.Close, [&](const THttpResponseParser& p) {
      EXPECT_EQ(p.Fault(), THttpParseFault::None);
      EXPECT_TRUE(p.Done());
      EXPECT_EQ(p.StatusCode(), c.Status);
      EXPECT_EQ(p.Body(), c.Body);
    });
  }
}

TEST(HttpResponseParserTest, KeepsHeadersAndReason) {
  THttpResponseParser p(kCap);
  ASSERT_TRUE(
      p.Feed("HTTP/1.1 302 Found it\r\nLocation:  /next \r\nX-Folded: a\r\n  b\r\n"
             "content-type: text/plain; charset=latin1\r\nContent-Length: 0\r\n\r\n"));
  ASSERT_TRUE(p.Done());
  EXPECT_EQ(p.ReasonPhrase(), "Found it");
  EXPECT_EQ(p.Header("LOCATION"), "/next");
  EXPECT_EQ(p.Header("x-folded"), "a b");
  EXPECT_EQ(p.Header("Content-Type"), "text/plain; charset=latin1");
  EXPECT_EQ(p.Header("Missing"), "");
  EXPECT_EQ(p.Headers().size(), 4u);
}

TEST(HttpResponseParserTest, RefusesMalformedAndOversizedAnswers) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  struct TCase {
    const char* Name;
    std::string Text;
    THttpParseFault Fault;
  };
  const TCase cases[] = {
      {"garbage", "\x00\xffgarbage\r\n"s, THttpParseFault::StatusLine},
      {"no version", "HTTP/x 200 OK\r\n", THttpParseFault::StatusLine},
      {"two-digit status", "HTTP/1.1 20 OK\r\n", THttpParseFault::StatusLine},
      {"status glued to reason", "HTTP/1.1 200OK\r\n", THttpParseFault::StatusLine},
      {"status below 100", "HTTP/1.1 099 Odd\r\n", THttpParseFault::StatusLine},
      {"header without colon", ok + "Broken\r\n", THttpParseFault::Header},
      {"space in a header name", ok + "Bad Name: x\r\n", THttpParseFault::Header},
      {"control character",
       ok + "X: a\x01"
            "b\r\n",
       THttpParseFault::Header},
      {"fold without a header", ok + " folded\r\n", THttpParseFault::Header},
      {"headers without end", ok + std::string(THttpResponseParser::kMaxHeaderBytes, 'h'),
       THttpParseFault::HeadersTooLong},
      {"many headers",
       [&] {
         std::string t = ok;
         // 22 bytes a line: more than the headers may take.
         for (size_t i = 0; i < THttpResponseParser::kMaxHeaderBytes / 16; ++i)
           t += "X-Filler: 0123456789\r\n";
         return t;
       }(),
       THttpParseFault::HeadersTooLong},
      {"letters in length", ok + "Content-Length: 12a\r\n\r\n", THttpParseFault::ContentLength},
      {"negative length", ok + "Content-Length: -1\r\n\r\n", THttpParseFault::ContentLength},
      {"lengths disagree", ok + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n",
       THttpParseFault::ContentLength},
      {"length beyond any number", ok + "Content-Length: 99999999999999999999999\r\n\r\n",
       THttpParseFault::ContentLength},
      {"length beyond the cap", ok + "Content-Length: 1001\r\n\r\n", THttpParseFault::BodyTooLarge},
      {"compressed", ok + "Transfer-Encoding: gzip\r\n\r\n", THttpParseFault::TransferEncoding},
      {"chunked twice", ok + "Transfer-Encoding: chunked, chunked\r\n\r\n",
       THttpParseFault::TransferEncoding},
      {"chunk size overflows", ok + "Transfer-Encoding: chunked\r\n\r\n1ffffffffffffffff\r\n",
       THttpParseFault::Chunk},
      {"chunk size of letters", ok + "Transfer-Encoding: chunked\r\n\r\nxyz\r\n",
       THttpParseFault::Chunk},
      {"chunk size line without end",
       ok + "Transfer-Encoding: chunked\r\n\r\n1" + std::string(2000, ' '), THttpParseFault::Chunk},
      {"chunk longer than said", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n",
       THttpParseFault::Chunk},
      {"chunks beyond the cap",
       ok + "Transfer-Encoding: chunked\r\n\r\n3e8\r\n" + std::string(1000, 'a') + "\r\n1\r\n",
       THttpParseFault::BodyTooLarge},
      {"body to the close beyond the cap", ok + "\r\n" + std::string(1001, 'b'),
       THttpParseFault::BodyTooLarge},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ForEachSplit(c.Text, false, [&](const THttpResponseParser& p) {
      EXPECT_EQ(p.Fault(), c.Fault);
      EXPECT_FALSE(p.Done());
    });
  }
}

TEST(HttpResponseParserTest, AnAnswerCutShortIsNotDone) {
  for (const char* text :
       {"", "HTTP/1.1 200 OK\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n"}) {
    SCOPED_TRACE(text);
    THttpResponseParser p(kCap);
    EXPECT_TRUE(p.Feed(text));
    EXPECT_FALSE(p.FinishAtClose());
    EXPECT_EQ(p.Fault(), THttpParseFault::None);
  }
}

}  // namespace
}  // namespace vx
