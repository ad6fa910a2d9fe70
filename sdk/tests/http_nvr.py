# An HTTP server on 127.0.0.1 standing for a dynamic-DNS service and an NVR's web page.
# Usage: http_nvr.py PORTFILE
#   GET /cfg.htm      -> 200, the configuration page
#   GET /nvr/<name>   -> 302 to this server (the NVR's address)
#   GET /status       -> 200 without a redirect (the service's status page)
#   anything else     -> 404
import os
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/cfg.htm":
            self.reply(200, b"<html>cfg</html>")
        elif self.path.startswith("/nvr/"):
            port = self.server.server_address[1]
            self.reply(302, b"", [("Location", "http://127.0.0.1:%d/" % port)])
        elif self.path == "/status":
            self.reply(200, b"service status")
        else:
            self.reply(404, b"not here")


server = HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
