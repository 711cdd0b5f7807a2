#include "net/HttpResponseParser.h"

#include <algorithm>

namespace vx {

namespace {

constexpr size_t kMaxChunkLine = 1024;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The visible characters of a header name (a token).
bool IsTokenChar(char c) {
  if (IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Control characters other than the tab never belong in a header value.
bool IsValidValue(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
  });
}

// Calls Item for each comma-separated, blank-trimmed element of every header Name.
template <class TItem>
void ForEachListItem(const std::vector<std::pair<std::string, std::string>>& Headers,
                     std::string_view Name, TItem Item) {
  for (const auto& [name, value] : Headers) {
    if (!SameName(name, Name)) continue;
    std::string_view rest = value;
    while (true) {
      const size_t comma = rest.find(',');
      Item(TrimBlanks(rest.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
}

}  // namespace

std::string THttpResponseParser::Header(std::string_view Name) const {
  for (const auto& [name, value] : Headers_) {
    if (SameName(name, Name)) return value;
  }
  return std::string();
}

bool THttpResponseParser::Fail(THttpParseFault Fault) {
  State_ = TState::Failed;
  Fault_ = Fault;
  return false;
}

bool THttpResponseParser::TakeLine(std::string_view& Data, size_t Limit, THttpParseFault TooLong) {
  const size_t nl = Data.find('\n');
  const size_t take = nl == std::string_view::npos ? Data.size() : nl;
  if (take > Limit || Line_.size() > Limit - take) return Fail(TooLong);
  Line_.append(Data.substr(0, take));
  if (nl == std::string_view::npos) {
    Data = std::string_view();
    return false;
  }
  Data.remove_prefix(nl + 1);
  if (!Line_.empty() && Line_.back() == '\r') Line_.pop_back();
  return true;
}

bool THttpResponseParser::Feed(std::string_view Data) {
  while (!Data.empty()) {
    switch (State_) {
      case TState::Done:
        return true;
      case TState::Failed:
        return false;
      case TState::StatusLine:
      case TState::Headers:
      case TState::Trailers: {
        const size_t room = kMaxHeaderBytes - std::min(HeaderBytes_, kMaxHeaderBytes);
        if (!TakeLine(Data, room, THttpParseFault::HeadersTooLong)) break;
        HeaderBytes_ += Line_.size() + 2;
        bool ok = true;
        if (State_ == TState::StatusLine) {
          ok = OnStatusLine();
        } else if (State_ == TState::Headers) {
          ok = OnHeaderLine();
        } else if (Line_.empty()) {
          State_ = TState::Done;  // trailers are read and dropped
        }
        Line_.clear();
        if (!ok) return false;
        break;
      }
      case TState::LengthBody:
      case TState::ChunkData: {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(Remaining_, Data.size()));
        if (!AppendBody(Data.substr(0, take))) return false;
        Data.remove_prefix(take);
        Remaining_ -= take;
        if (Remaining_ == 0)
          State_ = State_ == TState::LengthBody ? TState::Done : TState::ChunkEnd;
        break;
      }
      case TState::CloseBody:
        if (!AppendBody(Data)) return false;
        Data = std::string_view();
        break;
      case TState::ChunkSize:
        if (!TakeLine(Data, kMaxChunkLine, THttpParseFault::Chunk)) break;
        if (!OnChunkSizeLine()) return false;
        Line_.clear();
        break;
      case TState::ChunkEnd:
        if (!TakeLine(Data, 1, THttpParseFault::Chunk)) break;
        if (!Line_.empty()) return Fail(THttpParseFault::Chunk);
        State_ = TState::ChunkSize;
        break;
    }
  }
  return State_ != TState::Failed;
}

bool THttpResponseParser::FinishAtClose() {
  if (State_ == TState::CloseBody) State_ = TState::Done;
  return State_ == TState::Done;
}

bool THttpResponseParser::OnStatusLine() {
  // Blank lines before the status line are tolerated.
  if (Line_.empty()) return true;
  const std::string_view line = Line_;
  if (line.size() < 12 || line.substr(0, 5) != "HTTP/" || !IsDigit(line[5]) || line[6] != '.' ||
      !IsDigit(line[7]) || line[8] != ' ' || !IsDigit(line[9]) || !IsDigit(line[10]) ||
      !IsDigit(line[11]) || (line.size() > 12 && line[12] != ' '))
    return Fail(THttpParseFault::StatusLine);
  StatusCode_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  if (StatusCode_ < 100) return Fail(THttpParseFault::StatusLine);
  const std::string_view reason = line.size() > 12 ? line.substr(13) : std::string_view();
  if (!IsValidValue(reason)) return Fail(THttpParseFault::StatusLine);
  Reason_ = std::string(reason);
  State_ = TState::Headers;
  return true;
}

bool THttpResponseParser::OnHeaderLine() {
  if (Line_.empty()) return StartBody();
  std::string_view line = Line_;
  if (!IsValidValue(line)) return Fail(THttpParseFault::Header);
  if (IsBlank(line[0])) {
    // A folded continuation of the previous value.
    if (Headers_.empty()) return Fail(THttpParseFault::Header);
    const std::string_view more = TrimBlanks(line);
    if (!more.empty()) {
      Headers_.back().second += ' ';
      Headers_.back().second += more;
    }
    return true;
  }
  const size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return Fail(THttpParseFault::Header);
  const std::string_view name = line.substr(0, colon);
  if (!std::all_of(name.begin(), name.end(), IsTokenChar)) return Fail(THttpParseFault::Header);
  Headers_.emplace_back(std::string(name), std::string(TrimBlanks(line.substr(colon + 1))));
  return true;
}

bool THttpResponseParser::StartBody() {
  if (StatusCode_ < 200) {
    // An interim answer: the real one follows.
    StatusCode_ = 0;
    Reason_.clear();
    Headers_.clear();
    State_ = TState::StatusLine;
    return true;
  }
  if (StatusCode_ == 204 || StatusCode_ == 304) {
    State_ = TState::Done;
    return true;
  }
  bool hasEncoding = false;
  bool chunked = false;
  bool badEncoding = false;
  ForEachListItem(Headers_, "Transfer-Encoding", [&](std::string_view coding) {
    if (coding.empty() || SameName(coding, "identity")) return;
    hasEncoding = true;
    // Only "chunked", and only as the last coding; we never ask for compression.
    if (chunked || !SameName(coding, "chunked")) badEncoding = true;
    chunked = true;
  });
  if (badEncoding) return Fail(THttpParseFault::TransferEncoding);
  if (hasEncoding) {
    State_ = TState::ChunkSize;
    return true;
  }
  bool hasLength = false;
  bool badLength = false;
  uint64_t length = 0;
  ForEachListItem(Headers_, "Content-Length", [&](std::string_view text) {
    uint64_t value = 0;
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), IsDigit)) {
      badLength = true;
      return;
    }
    for (char c : text) value = value * 10 + static_cast<uint64_t>(c - '0');
    if (hasLength && value != length) badLength = true;
    hasLength = true;
    length = value;
  });
  if (badLength) return Fail(THttpParseFault::ContentLength);
  if (!hasLength) {
    State_ = TState::CloseBody;
    return true;
  }
  if (length > MaxBodySize_) return Fail(THttpParseFault::BodyTooLarge);
  Remaining_ = length;
  State_ = length == 0 ? TState::Done : TState::LengthBody;
  return true;
}

bool THttpResponseParser::OnChunkSizeLine() {
  std::string_view line = Line_;
  uint64_t size = 0;
  size_t digits = 0;
  while (digits < line.size()) {
    const char c = Lower(line[digits]);
    int v;
    if (IsDigit(c)) {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else {
      break;
    }
    if (size > (UINT64_MAX >> 4)) return Fail(THttpParseFault::Chunk);
    size = size * 16 + static_cast<uint64_t>(v);
    ++digits;
  }
  if (digits == 0) return Fail(THttpParseFault::Chunk);
  const std::string_view rest = TrimBlanks(line.substr(digits));
  if (!rest.empty() && rest[0] != ';') return Fail(THttpParseFault::Chunk);
  if (size == 0) {
    State_ = TState::Trailers;
    return true;
  }
  if (size > MaxBodySize_ - Body_.size()) return Fail(THttpParseFault::BodyTooLarge);
  Remaining_ = size;
  State_ = TState::ChunkData;
  return true;
}

bool THttpResponseParser::AppendBody(std::string_view Data) {
  if (Data.size() > MaxBodySize_ - Body_.size()) return Fail(THttpParseFault::BodyTooLarge);
  Body_.append(Data);
  return true;
}

}  // namespace vx
