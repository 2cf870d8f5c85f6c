#!/usr/bin/env python3
"""The sample dashboard over HTTPS on loopback, for the end-to-end tests.

site_server.py SITE CERT KEY DASHBOARD_HOST LOGIN_HOST PORT_FILE

Serves SITE/dashboard/ as DASHBOARD_HOST and SITE/login/ as LOGIN_HOST (told apart by the
Host header, since the browser maps both names to this one server), on a free port of
127.0.0.1 that it writes to PORT_FILE once it listens. A page is the file named by its path
and query: /websites/list?page=2 is websites/list@page=2.html. The dashboard's start page
sends a visitor without a session to the sign-in page; /session/new starts one.
"""
import http.server
import pathlib
import ssl
import sys
import urllib.parse


def handler_for(site, dashboard_host, login_host):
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


def main():
    site, cert, key, dashboard_host, login_host, port_file = sys.argv[1:7]
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), handler_for(pathlib.Path(site), dashboard_host, login_host))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    pathlib.Path(port_file).write_text(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
