// THttpResponseParser: reads one HTTP/1.x answer from the bytes of a connection, fed in
// pieces as they arrive. Bodies come by Content-Length, in chunks or up to the close of the
// connection. Interim answers (1xx) are skipped. Everything it keeps is bounded: the status
// line, headers and trailers together by MaxHeaderBytes, the body by MaxBodySize, so a
// hostile server costs at most that much memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

enum class THttpParseFault {
  None,
  StatusLine,
  Header,
  HeadersTooLong,
  ContentLength,
  Chunk,
  TransferEncoding,
  BodyTooLarge,
};

class THttpResponseParser {
 public:
  static constexpr size_t kMaxHeaderBytes = 64 * 1024;

  explicit THttpResponseParser(uint64_t MaxBodySize) : MaxBodySize_(MaxBodySize) {}

  // Takes the next bytes of the connection. False once the answer is malformed (Fault says
  // how); bytes after a complete answer are ignored.
  bool Feed(std::string_view Data);
  // The connection closed: completes a body that runs to the close. False when the answer
  // is still incomplete then (Fault stays None) or was malformed.
  bool FinishAtClose();

  bool Done() const { return State_ == TState::Done; }
  THttpParseFault Fault() const { return Fault_; }

  int StatusCode() const { return StatusCode_; }
  const std::string& ReasonPhrase() const { return Reason_; }
  // Names as sent; values without the surrounding blanks.
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return Headers_; }
  // The value of the first header of that name (compared without case), or "".
  std::string Header(std::string_view Name) const;
  const std::string& Body() const { return Body_; }

 private:
  enum class TState {
    StatusLine,
    Headers,
    LengthBody,
    CloseBody,
    ChunkSize,
    ChunkData,
    ChunkEnd,
    Trailers,
    Done,
    Failed,
  };

  bool Fail(THttpParseFault Fault);
  // Collects a line; true with Line_ complete (without its line end).
  bool TakeLine(std::string_view& Data, size_t Limit, THttpParseFault TooLong);
  bool OnStatusLine();
  bool OnHeaderLine();
  bool StartBody();
  bool OnChunkSizeLine();
  bool AppendBody(std::string_view Data);

  uint64_t MaxBodySize_;
  TState State_ = TState::StatusLine;
  THttpParseFault Fault_ = THttpParseFault::None;
  std::string Line_;
  size_t HeaderBytes_ = 0;
  uint64_t Remaining_ = 0;
  int StatusCode_ = 0;
  std::string Reason_;
  std::vector<std::pair<std::string, std::string>> Headers_;
  std::string Body_;
};

}  // namespace vx
