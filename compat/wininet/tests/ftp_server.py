# A test FTP server on 127.0.0.1: one account of the test's own, rooted in a test folder.
# Usage: ftp_server.py ROOT USER PASSWORD PORTFILE [--no-passive] [--slow] [--port-no-connect]
# --slow limits both directions to 256 KiB/s; --port-no-connect answers PORT but never opens
# the data connection, so a following STOR waits for it forever.
# The chosen port is written to PORTFILE once the server listens.
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, portfile = sys.argv[1:5]
flags = sys.argv[5:]

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")


class Handler(FTPHandler):
    def ftp_PASV(self, line):
        if "--no-passive" in flags:
            self.respond("502 Passive mode refused.")
        else:
            FTPHandler.ftp_PASV(self, line)

    def ftp_PORT(self, line):
        if "--port-no-connect" in flags:
            self.respond("200 Active data connection established.")
        else:
            FTPHandler.ftp_PORT(self, line)

    def ftp_EPSV(self, line):
        if "--no-passive" in flags:
            self.respond("502 Passive mode refused.")
        else:
            FTPHandler.ftp_EPSV(self, line)


Handler.authorizer = authorizer
if "--slow" in flags:
    dtp = ThrottledDTPHandler
    dtp.write_limit = 256 * 1024
    dtp.read_limit = 256 * 1024
    Handler.dtp_handler = dtp

server = FTPServer(("127.0.0.1", 0), Handler)
port = server.socket.getsockname()[1]
with open(portfile + ".tmp", "w") as f:
    f.write(str(port))
os.rename(portfile + ".tmp", portfile)
server.serve_forever()
