// The vxfetch command line over the setup's own HTTP client and proxy factory, for support
// staff who diagnose proxy settings:
//   vxfetch [--proxy URL] URL
//   vxfetch [--proxy URL] --check-version HOST[:PORT]
// The proxy URL is http://[user:pass@]host:port, socks4://host:port, socks4a://host:port or
// socks5://[user:pass@]host:port; without --proxy the discovered settings apply. A fetch
// prints the body (UTF-8) and returns 0 on a 2xx answer; otherwise the error goes to Err
// (with the status for an HTTP error) and it returns 1. --check-version runs the update
// check against HOST and prints "result=N version=MAJOR.MINOR.BUILD"; it returns 1 when the
// result is 3 (not checked). Misuse prints the usage and returns 2.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vx {

int RunVxFetch(const std::vector<std::u16string>& Args, std::ostream& Out, std::ostream& Err);

}  // namespace vx
