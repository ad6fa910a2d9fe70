# A test FTP server on 127.0.0.1: one account of the test's own, rooted in a test folder.
# Usage: ftp_server.py ROOT USER PASSWORD PORTFILE [--no-passive] [--slow] [--port-no-connect]
#        [--store-452] [--store-reset] [--store-fault-file FILE]
# --slow limits both directions to 256 KiB/s; --port-no-connect answers PORT but never opens
# the data connection, so a following STOR waits for it forever. --store-452 takes a STOR's
# data to its end and then answers "452 Insufficient storage space." in place of 226;
# --store-reset resets the control connection at that point instead of answering. With
# --store-fault-file, either fault applies while FILE holds its name ("452" or "reset"), so
# that one server takes good and failed uploads in turn; while FILE holds "slow", uploads are
# taken at 16 KiB/s (an upload that is still running when the test looks at it).
# The chosen port is written to PORTFILE once the server listens. The server ends by itself
# when the test that started it is gone (killed at a time limit, say), so that no server is left
# behind writing its log.
import os
import socket
import struct
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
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


def store_fault():
    if "--store-452" in flags:
        return "452"
    if "--store-reset" in flags:
        return "reset"
    if "--store-fault-file" not in flags:
        return ""
    try:
        with open(flags[flags.index("--store-fault-file") + 1]) as f:
            return f.read().strip()
    except (OSError, IndexError):
        return ""


def faulty_store(base):
    class StoreDTP(base):
        def close(self):
            fault = ""
            if not self._closed and self.receive and self._resp and self._resp[0].startswith("226"):
                fault = store_fault()
            if fault == "452":
                self._resp = ("452 Insufficient storage space.", self._resp[1])
            elif fault == "reset":
                self._resp = ()
            cmd = self.cmd_channel
            base.close(self)
            if fault == "reset":
                cmd.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                cmd.close()

    return StoreDTP


class SwitchedDTP(ThrottledDTPHandler):
    # The receiving limit follows the fault file from one read to the next.
    @property
    def read_limit(self):
        if "--slow" in flags:
            return 256 * 1024
        return 16 * 1024 if store_fault() == "slow" else 0

    @read_limit.setter
    def read_limit(self, value):
        pass


Handler.authorizer = authorizer
dtp = DTPHandler
if "--slow" in flags:
    dtp = ThrottledDTPHandler
    dtp.write_limit = 256 * 1024
    dtp.read_limit = 256 * 1024
if "--store-fault-file" in flags:
    dtp = SwitchedDTP
    dtp.write_limit = 256 * 1024 if "--slow" in flags else 0
Handler.dtp_handler = faulty_store(dtp)

server = FTPServer(("127.0.0.1", 0), Handler)
port = server.socket.getsockname()[1]
with open(portfile + ".tmp", "w") as f:
    f.write(str(port))
os.rename(portfile + ".tmp", portfile)


def end_with_parent(parent=os.getppid()):
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=end_with_parent, daemon=True).start()
server.serve_forever()
