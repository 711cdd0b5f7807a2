// Keeps each test's changes to the process-wide proxy settings, web host and hooks to
// itself, and sets the proxies of the loopback peers.
#pragma once

#include <gtest/gtest.h>

#include "net/NetPeers.h"
#include "update/LaProxy.h"
#include "update/UpdateCheck.h"

namespace vx::updatetest {

class TUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved_ = ProxySettings();
    SavedHost_ = WebHost();
    // Direct unless a test says otherwise, whatever the machine's settings are.
    ProxySettings() = TProxySettings();
    // Nothing leaves the test for the shell.
    SavedOpen_ = SetOpenUrlHook([this](const std::u16string& Url) { Opened.push_back(Url); });
  }
  void TearDown() override {
    ProxySettings() = Saved_;
    SetWebHost(SavedHost_);
    SetOpenUrlHook(SavedOpen_);
    SetBusyCursorHook(nullptr);
    SetPaintHook(nullptr);
    SetCancelHook(nullptr);
    SetCheckTimeout(kCheckTimeout);
  }

  std::vector<std::u16string> Opened;

 private:
  TProxySettings Saved_;
  std::u16string SavedHost_;
  TOpenUrlHook SavedOpen_;
};

struct TProxyPeer {
  const char* Name;
  uint8_t Kind;
  const char* Port;
  bool Password;
};

inline const TProxyPeer kProxyPeers[] = {
    {"direct", pkHttp, nullptr, false},
    {"tinyproxy (HTTP)", pkHttp, "tinyproxy", false},
    {"microsocks (SOCKS 5)", pkSocks5, "socks5", false},
    {"microsocks (SOCKS 5, password)", pkSocks5, "socks5auth", true},
    {"danted (SOCKS 4)", pkSocks4, "socks4", false},
    {"IO::Socket::Socks (SOCKS 4A)", pkSocks4A, "socks4a", false},
};

inline void UseProxyPeer(const TProxyPeer& P) {
  TProxySettings& s = ProxySettings();
  s = TProxySettings();
  if (P.Port == nullptr) return;
  s.ProxyKind = P.Kind;
  s.ProxyHost = u"127.0.0.1";
  s.ProxyPort = nettest::PeerPort(P.Port);
  if (P.Password) {
    s.ProxyUser = nettest::PeerU("socks5user");
    s.ProxyPassword = nettest::PeerU("socks5password");
  }
}

}  // namespace vx::updatetest
