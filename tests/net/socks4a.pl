#!/usr/bin/perl
# A SOCKS 4 and 4A server on loopback for the tests: IO::Socket::Socks speaks the protocol
# (4A names are resolved here, by the proxy); this script only relays the bytes.
#   socks4a.pl PORT
use strict;
use warnings;
use IO::Select;
use IO::Socket::INET;
use IO::Socket::Socks qw(:constants $SOCKS_ERROR);

my $port = shift or die "usage: socks4a.pl PORT\n";
my $server = IO::Socket::Socks->new(
  ProxyAddr    => '127.0.0.1',
  ProxyPort    => $port,
  Listen       => 10,
  SocksVersion => 4,
  SocksResolve => 1,
  ReuseAddr    => 1,
) or die "socks4a.pl: $SOCKS_ERROR\n";
$SIG{CHLD} = 'IGNORE';

while (1) {
  my $client = $server->accept() or next;
  my $pid = fork();
  next if !defined $pid;
  if ($pid) {
    $client->close();
    next;
  }
  my ($cmd, $host, $dport) = @{ $client->command() };
  # Loopback targets only.
  my $target = $cmd == CMD_CONNECT && ($host eq 'localhost' || $host =~ /^127\./)
    ? IO::Socket::INET->new(PeerAddr => $host eq 'localhost' ? '127.0.0.1' : $host,
                            PeerPort => $dport, Timeout => 5)
    : undef;
  if (!$target) {
    $client->command_reply(REQUEST_FAILED, '0.0.0.0', 0);
    exit 0;
  }
  $client->command_reply(REQUEST_GRANTED, '127.0.0.1', $dport);
  my $select = IO::Select->new($client, $target);
  RELAY: while (my @ready = $select->can_read(30)) {
    for my $from (@ready) {
      my $to = $from == $client ? $target : $client;
      my $n = sysread($from, my $buffer, 65536);
      last RELAY if !$n;
      syswrite($to, $buffer) or last RELAY;
    }
  }
  exit 0;
}
