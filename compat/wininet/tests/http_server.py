# A test HTTP server on 127.0.0.1. Usage: http_server.py PORTFILE
#   GET /hello  -> 200, "hello world", X-Test: 1 (twice: "one", "two")
#   POST /echo  -> 201, the body sent, X-Length: its length, X-Client: the request's X-Client
#   anything else -> 404
import os
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body, headers):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/hello":
            self.reply(200, b"hello world", [("Content-Type", "text/plain"), ("X-Test", "one"), ("X-Test", "two")])
        else:
            self.reply(404, b"not here", [("Content-Type", "text/plain")])

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/echo":
            self.reply(201, body, [("Content-Type", "application/octet-stream"), ("X-Length", str(len(body))),
                                   ("X-Client", self.headers.get("X-Client", ""))])
        else:
            self.reply(404, b"", [])


server = HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
