// Feeds arbitrary bytes to the parsers that read what a server or proxy sends: the HTTP
// answer parser (in pieces whose size the first byte picks, as a connection delivers
// them), each SOCKS reply parser (growing the input the way the client reads it), and the
// address parser with a Location reference. Whatever comes in, the body stays within its
// cap and a reply never asks for less than it already has.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/HttpResponseParser.h"
#include "net/HttpUrl.h"
#include "net/SocksProtocol.h"

namespace {

constexpr uint64_t kCap = 4096;

void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

void ReadReply(std::string_view Data, vx::socks::TReply (*Parse)(std::string_view)) {
  size_t have = 0;
  while (true) {
    const vx::socks::TReply r = Parse(Data.substr(0, have));
    if (r.State != vx::socks::TReplyState::Incomplete) {
      if (r.State == vx::socks::TReplyState::Complete) Check(r.Length <= have);
      return;
    }
    Check(r.Length > have);
    if (r.Length > Data.size()) return;  // the connection would close first
    have = r.Length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  vx::THttpResponseParser parser(kCap);
  for (size_t i = 0; i < input.size() && parser.Fault() == vx::THttpParseFault::None; i += piece)
    parser.Feed(input.substr(i, piece));
  parser.FinishAtClose();
  Check(parser.Body().size() <= kCap);
  Check(!parser.Done() || parser.Fault() == vx::THttpParseFault::None);
  (void)parser.Header("Location");

  ReadReply(input, vx::socks::ParseSocks4Reply);
  ReadReply(input, vx::socks::ParseSocks5Method);
  ReadReply(input, vx::socks::ParseSocks5PasswordStatus);
  ReadReply(input, vx::socks::ParseSocks5Reply);

  vx::THttpUrl base;
  if (vx::ParseHttpUrl("http://h:8080/a/b/c?q", 80, base)) {
    vx::THttpUrl next;
    if (vx::ParseHttpUrl(vx::ResolveUrlReference(base, input), 80, next))
      Check(!next.Host.empty() && next.Port != 0 && !next.PathAndQuery.empty());
  }
  return 0;
}
