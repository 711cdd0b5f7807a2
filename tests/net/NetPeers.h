// The loopback peers that peers.py started for this test run (a CTest fixture): their
// ports and the SOCKS password it made up, read from the file it wrote.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "rtl/SysUtils.h"

namespace vx::nettest {

inline const std::map<std::string, std::string>& PeerValues() {
  static const std::map<std::string, std::string> values = [] {
    std::map<std::string, std::string> v;
    std::ifstream in(VX_NET_PEERS);
    std::string line;
    while (std::getline(in, line)) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return v;
  }();
  return values;
}

// A value of the peers file; fails the test when the peers are not running.
inline std::string Peer(const std::string& Name) {
  const auto it = PeerValues().find(Name);
  if (it == PeerValues().end()) {
    ADD_FAILURE() << "no peer '" << Name << "' in " << VX_NET_PEERS
                  << ": start the peers with tests/net/peers.py start DIR (ctest does)";
    return "0";
  }
  return it->second;
}

inline std::u16string PeerU(const std::string& Name) {
  return FromUtf8(Peer(Name));
}

inline uint16_t PeerPort(const std::string& Name) {
  return static_cast<uint16_t>(std::stoi(Peer(Name)));
}

// http://HOST:PORT-of-Peer + Path.
inline std::u16string PeerUrl(const std::string& Name, const std::string& Path,
                              const std::string& Host = "127.0.0.1") {
  return FromUtf8("http://" + Host + ":" + Peer(Name) + Path);
}

}  // namespace vx::nettest
