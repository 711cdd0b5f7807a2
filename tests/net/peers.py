#!/usr/bin/env python3
"""Network peers for the HTTP client and update check tests, all on loopback.

  peers.py start DIR   start the peers, write DIR/peers.txt (name=value lines) when every
                       one of them accepts connections, and return
  peers.py stop DIR    stop them

The peers: a test web server on 127.0.0.1 (and one on ::1 when the system has IPv6), a
raw server with hostile answers, a SOCKS server whose replies lie about their length, and
real proxies from the distribution's packages: tinyproxy (HTTP), microsocks (SOCKS 5
without and with a password), danted (SOCKS 4) and a SOCKS 4A server on Perl's
IO::Socket::Socks. Everything listens on loopback only, and the whole set stops by itself
after MAX_LIFETIME seconds even when nobody calls stop.
"""

import http.server
import os
import secrets
import shutil
import signal
import socket
import socketserver
import struct
import subprocess
import sys
import threading
import time
import urllib.parse

MAX_LIFETIME = 30 * 60
HERE = os.path.dirname(os.path.abspath(__file__))


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebHandler(http.server.BaseHTTPRequestHandler):
    """Routes (the first path segment picks one):
    /v/BODY/...             200 with BODY (percent-decoded), whatever follows (so a web host
                            "127.0.0.1:PORT/v/BODY" serves BODY as its version file)
    /status/CODE            that status
    /chunked/BODY           BODY in 3-byte chunks with an extension and a trailer
    /close/BODY             BODY without a length, ended by closing
    /charset/NAME/HEX       the bytes HEX with "charset=NAME"
    /redirect/N/REST        302 to the relative "../N-1/REST"; at 0 to "/REST" (REST is one
                            segment with its "/" escaped as %2F)
    /absredirect/REST       301 to an absolute address of this server
    /loop                   302 to itself
    /slow/MS/BODY/...       BODY after MS milliseconds
    /drip/MS/BODY/...       BODY with its length, one byte every MS milliseconds
    /dripheaders/MS/BODY/.. the status line and headers one byte every MS milliseconds
    /echo                   the request line and headers as the body
    /proxyauth              as a proxy: 407 without Proxy-Authorization, else /echo
    """

    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, status=200, content_type="text/html", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path
        # A request through an HTTP proxy names the whole address.
        if path.startswith("http://"):
            path = "/" + path.split("/", 3)[3] if path.count("/") >= 3 else "/"
        parts = path.split("?")[0].split("/", 3)[1:]
        route = parts[0] if parts else ""
        rest = parts[1:]
        if route == "v":
            self.send_body(urllib.parse.unquote_to_bytes(rest[0] if rest else ""))
        elif route == "status":
            code = int(rest[0])
            self.send_body(b"status page", status=code)
        elif route == "chunked":
            body = urllib.parse.unquote_to_bytes(rest[0])
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            for i in range(0, len(body), 3):
                piece = body[i:i + 3]
                self.wfile.write(b"%x;ext=1\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\nX-Trailer: yes\r\n\r\n")
        elif route == "close":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(urllib.parse.unquote_to_bytes(rest[0]))
            self.close_connection = True
        elif route == "charset":
            self.send_body(bytes.fromhex(rest[1]), content_type="text/plain; charset=" + rest[0])
        elif route == "redirect":
            n = int(rest[0])
            target = rest[1] if len(rest) > 1 else ""
            # REST is one segment ("/" escaped): the relative form climbs one level.
            location = ("/" + urllib.parse.unquote(target) if n == 0
                        else "../%d/%s" % (n - 1, target))
            self.send_body(b"moved", status=302, extra=[("Location", location)])
        elif route == "absredirect":
            host = self.headers.get("Host", "")
            self.send_body(b"moved", status=301,
                           extra=[("Location", "http://%s/%s" % (host, "/".join(rest)))])
        elif route == "loop":
            self.send_body(b"again", status=302, extra=[("Location", "/loop")])
        elif route == "slow":
            time.sleep(min(int(rest[0]), 5000) / 1000.0)
            self.send_body(urllib.parse.unquote_to_bytes(rest[1].split("/")[0]))
        elif route in ("drip", "dripheaders"):
            delay = min(int(rest[0]), 5000) / 1000.0
            body = urllib.parse.unquote_to_bytes(rest[1].split("/")[0])
            head = (b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n"
                    % len(body))
            slow, fast = (head, body) if route == "dripheaders" else (body, head)
            try:
                if route == "drip":
                    self.wfile.write(fast)
                for i in range(len(slow)):
                    self.wfile.write(slow[i:i + 1])
                    self.wfile.flush()
                    time.sleep(delay)
                if route == "dripheaders":
                    self.wfile.write(fast)
            except OSError:
                pass
            self.close_connection = True
        elif route == "echo":
            self.send_body(self.echo())
        elif route == "proxyauth":
            if "Proxy-Authorization" not in self.headers:
                self.send_body(b"who are you", status=407,
                               extra=[("Proxy-Authenticate", 'Basic realm="test"')])
            else:
                self.send_body(self.echo())
        else:
            self.send_body(b"not here", status=404)

    def echo(self):
        return (self.requestline + "\n" + str(self.headers)).encode("utf-8")


class ThreadingServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class ThreadingServer6(ThreadingServer):
    address_family = socket.AF_INET6


# Hostile answers, chosen by the request path. Each ends by itself: what runs "without end"
# stops when the client goes away or after a bounded amount or time.
HOSTILE = {
    "/garbage": [b"\x00\xff garbage that is no HTTP at all\r\n\r\n"],
    "/huge-length": [b"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nabc"],
    "/chunk-overflow": [b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                        b"fffffffffffffffffffff\r\nabc\r\n0\r\n\r\n"],
    "/bad-chunk": [b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcdef\r\n"],
    "/short": [b"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"],
}


# Answers cut by a reset: one delimited by the close, one short of its stated length.
RESET = {
    "/reset-close": b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n2.0.29",
    "/reset-length": b"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n2.0.29",
}


class HostileHandler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        conn.settimeout(5)
        request = b""
        try:
            while b"\r\n\r\n" not in request and len(request) < 65536:
                data = conn.recv(4096)
                if not data:
                    return
                request += data
        except OSError:
            return
        path = request.split(b" ")[1].decode("latin-1") if b" " in request else ""
        try:
            if path in HOSTILE:
                for piece in HOSTILE[path]:
                    conn.sendall(piece)
            elif path == "/endless-body":
                conn.sendall(b"HTTP/1.1 200 OK\r\n\r\n")
                self.send_for(conn, b"x" * 65536)
            elif path == "/endless-headers":
                conn.sendall(b"HTTP/1.1 200 OK\r\n")
                self.send_for(conn, b"X-Filler: " + b"y" * 1000 + b"\r\n")
            elif path.split("/")[1:2] and "/" + path.split("/")[1] in RESET:
                # The answer so far, then a reset instead of an orderly close. Whatever
                # follows the route's name (a version file's path) is ignored.
                conn.sendall(RESET["/" + path.split("/")[1]])
                time.sleep(0.2)
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                conn.close()
            elif path == "/nothing":
                # Accept, read, answer nothing; wait for the client to give up.
                conn.settimeout(10)
                try:
                    conn.recv(1)
                except OSError:
                    pass
        except OSError:
            pass

    @staticmethod
    def send_for(conn, piece, limit=64 * 1024 * 1024, seconds=10):
        sent = 0
        start = time.monotonic()
        while sent < limit and time.monotonic() - start < seconds:
            conn.sendall(piece)
            sent += len(piece)


class LyingSocksHandler(socketserver.BaseRequestHandler):
    """SOCKS 5 that accepts, then replies with a name of 200 bytes and sends three."""

    def handle(self):
        conn = self.request
        conn.settimeout(5)
        try:
            conn.recv(16)
            conn.sendall(b"\x05\x00")
            conn.recv(512)
            conn.sendall(b"\x05\x00\x00\x03\xc8abc")
            conn.recv(1)  # hold until the client gives up
        except OSError:
            pass


class TcpServer(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def wait_for_port(port, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def serve(directory):
    """Runs in the background: the Python servers in threads, the packaged proxies as
    children, until SIGTERM or MAX_LIFETIME."""
    peers = {}
    children = []

    def stop(*_):
        for child in children:
            if child.poll() is None:
                child.terminate()
        for child in children:
            try:
                child.wait(timeout=3)
            except subprocess.TimeoutExpired:
                child.kill()
        os._exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    def start_server(server):
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server.server_address[1]

    peers["http"] = start_server(ThreadingServer(("127.0.0.1", 0), WebHandler))
    try:
        peers["http6"] = start_server(ThreadingServer6(("::1", 0), WebHandler))
    except OSError:
        peers["http6"] = 0
    peers["hostile"] = start_server(TcpServer(("127.0.0.1", 0), HostileHandler))
    peers["lyingsocks"] = start_server(TcpServer(("127.0.0.1", 0), LyingSocksHandler))
    # A port that nobody listens on.
    peers["closed"] = free_port()

    log = open(os.path.join(directory, "proxies.log"), "ab")

    def launch(args):
        children.append(subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=log, cwd=directory))

    peers["tinyproxy"] = free_port()
    conf = os.path.join(directory, "tinyproxy.conf")
    with open(conf, "w") as f:
        f.write("Port %d\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Error\n"
                "DisableViaHeader Yes\n" % peers["tinyproxy"])
        if os.geteuid() == 0:
            f.write("User nobody\nGroup nogroup\n")
    launch([shutil.which("tinyproxy") or "/usr/bin/tinyproxy", "-d", "-c", conf])

    peers["socks5"] = free_port()
    launch(["microsocks", "-i", "127.0.0.1", "-p", str(peers["socks5"])])
    peers["socks5auth"] = free_port()
    peers["socks5user"] = "support"
    peers["socks5password"] = secrets.token_hex(8)
    launch(["microsocks", "-i", "127.0.0.1", "-p", str(peers["socks5auth"]), "-u",
            peers["socks5user"], "-P", peers["socks5password"]])

    peers["socks4"] = free_port()
    conf = os.path.join(directory, "danted.conf")
    with open(conf, "w") as f:
        f.write("logoutput: stderr\n"
                "internal: 127.0.0.1 port = %d\n"
                "external: 127.0.0.1\n"
                "clientmethod: none\n"
                "socksmethod: none\n" % peers["socks4"])
        if os.geteuid() == 0:
            f.write("user.unprivileged: nobody\n")
        f.write("client pass { from: 127.0.0.0/8 to: 127.0.0.0/8 }\n"
                "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }\n")
    launch([shutil.which("danted") or "/usr/sbin/danted", "-f", conf, "-p",
            os.path.join(directory, "danted.pid")])

    peers["socks4a"] = free_port()
    launch(["perl", os.path.join(HERE, "socks4a.pl"), str(peers["socks4a"])])

    for name in ("http", "hostile", "lyingsocks", "tinyproxy", "socks5", "socks5auth",
                 "socks4", "socks4a"):
        if not wait_for_port(peers[name]):
            sys.stderr.write("peers: %s did not start (see proxies.log)\n" % name)
            stop()
    tmp = os.path.join(directory, "peers.tmp")
    with open(tmp, "w") as f:
        for name, value in peers.items():
            f.write("%s=%s\n" % (name, value))
    os.replace(tmp, os.path.join(directory, "peers.txt"))
    time.sleep(MAX_LIFETIME)
    stop()


def start(directory):
    stop_peers(directory)
    os.makedirs(directory, exist_ok=True)
    ready = os.path.join(directory, "peers.txt")
    if os.path.exists(ready):
        os.remove(ready)
    out = open(os.path.join(directory, "serve.log"), "ab")
    proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", directory],
                            stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                            start_new_session=True)
    with open(os.path.join(directory, "serve.pid"), "w") as f:
        f.write(str(proc.pid))
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if os.path.exists(ready):
            return 0
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    sys.stderr.write(open(os.path.join(directory, "serve.log")).read())
    stop_peers(directory)
    return 1


def stop_peers(directory):
    # Stale ports must not send a later test to whoever listens there now.
    ready = os.path.join(directory, "peers.txt")
    if os.path.exists(ready):
        os.remove(ready)
    pid_file = os.path.join(directory, "serve.pid")
    if not os.path.exists(pid_file):
        return 0
    pid = int(open(pid_file).read())
    try:
        os.kill(pid, signal.SIGTERM)
        for _ in range(100):
            os.kill(pid, 0)
            time.sleep(0.05)
        os.kill(pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    os.remove(pid_file)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop", "serve"):
        sys.stderr.write(__doc__)
        sys.exit(2)
    directory = os.path.abspath(sys.argv[2])
    if sys.argv[1] == "serve":
        serve(directory)
    elif sys.argv[1] == "start":
        sys.exit(start(directory))
    else:
        sys.exit(stop_peers(directory))
