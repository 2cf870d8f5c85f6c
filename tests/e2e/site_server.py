#!/usr/bin/env python3
"""The sample dashboard over HTTPS on loopback, for the end-to-end tests.

site_server.py SITE CERT KEY DASHBOARD_HOST LOGIN_HOST PORT_FILE [REQUEST_LOG]

Serves SITE/dashboard/ as DASHBOARD_HOST and SITE/login/ as LOGIN_HOST (told apart by the
Host header, since the browser maps both names to this one server), on a free port of
127.0.0.1. A page is the file named by its path and query: /websites/list?page=2 is
websites/list@page=2.html. The dashboard's start page sends a visitor without a session to
the sign-in page; /session/new starts one.

A second free port is a proxy for a browser that cannot map a host name to another port
(Firefox): it tunnels CONNECT requests for port 443 of the two hosts to the server and
refuses everything else, so no request of that browser leaves the machine. Once both listen,
PORT_FILE gets the server's port and the proxy's, one line each. With REQUEST_LOG, each
request's host and path is added to that file as a line, as it comes.
"""
import http.server
import pathlib
import select
import socket
import socketserver
import ssl
import sys
import threading
import urllib.parse


def handler_for(site, dashboard_host, login_host, request_log):
    hosts = {dashboard_host: site / "dashboard", login_host: site / "login"}

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def redirect(self, location, cookie=None):
            self.send_response(302)
            self.send_header("Location", location)
            if cookie:
                self.send_header("Set-Cookie", cookie)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            host = (self.headers.get("Host") or "").split(":")[0]
            folder = hosts.get(host)
            url = urllib.parse.urlsplit(self.path)
            if request_log is not None:
                with open(request_log, "a", encoding="utf-8") as log:
                    log.write(f"{host} {self.path}\n")
            if folder is None:
                return self.send_error(404)
            signed_in = "session=signed-in" in (self.headers.get("Cookie") or "")
            if host == dashboard_host and url.path == "/session/new":
                return self.redirect("/websites/list", "session=signed-in; Path=/; Secure")
            if host == dashboard_host and url.path == "/" and not signed_in:
                return self.redirect(f"https://{login_host}/")
            name = url.path.strip("/") or "index"
            candidates = [folder / name] if "." in name else [
                folder / (name + (f"@{url.query}" if url.query else "") + ".html")]
            path = candidates[0].resolve()
            if folder.resolve() not in path.parents or not path.is_file():
                return self.send_error(404)
            body = path.read_bytes()
            kind = "text/css" if path.suffix == ".css" else "text/html; charset=utf-8"
            if path.suffix == ".html":
                body = (body.replace(b"{{dashboardHost}}", dashboard_host.encode())
                        .replace(b"{{loginHost}}", login_host.encode()))
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

    return Handler


def tunnel_for(hosts, port):
    allowed = {f"{host}:443" for host in hosts}

    class Tunnel(socketserver.StreamRequestHandler):
        def handle(self):
            request = self.rfile.readline(4096).decode("latin-1").split()
            while self.rfile.readline(4096) not in (b"\r\n", b"\n", b""):
                pass
            if len(request) != 3 or request[0] != "CONNECT" or request[1] not in allowed:
                self.wfile.write(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
                return
            with socket.create_connection(("127.0.0.1", port)) as server:
                self.wfile.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
                self.wfile.flush()
                ends = [self.connection, server]
                while True:
                    ready, _, _ = select.select(ends, [], [])
                    for end in ready:
                        data = end.recv(65536)
                        if not data:
                            return
                        (server if end is self.connection else self.connection).sendall(data)

    return Tunnel


def main():
    site, cert, key, dashboard_host, login_host, port_file = sys.argv[1:7]
    request_log = sys.argv[7] if len(sys.argv) > 7 else None
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), handler_for(pathlib.Path(site), dashboard_host, login_host, request_log))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    proxy = socketserver.ThreadingTCPServer(
        ("127.0.0.1", 0), tunnel_for((dashboard_host, login_host), port))
    proxy.daemon_threads = True
    threading.Thread(target=proxy.serve_forever, daemon=True).start()
    pathlib.Path(port_file).write_text(f"{port}\n{proxy.server_address[1]}\n")
    server.serve_forever()


if __name__ == "__main__":
    main()
