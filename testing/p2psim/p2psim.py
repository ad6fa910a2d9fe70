#!/usr/bin/env python3
"""Signalling server for the P2P tests.

Serves the server-list document, the access service (gettemp, getice), Digest-authenticated
long-poll subscriptions and publishing, the online check and the report endpoint, over HTTP
and HTTPS on 127.0.0.1. Accounts are given as ID:TOKEN (TOKEN being the MD5 hex of the NVR
user's "user:password"); the temporary users that gettemp issues for an account are named
"ACCOUNT.tN". A published relay message must name its authenticated sender as LocalName.

  p2psim.py --http-port P --https-port S --cert C --key K --account nvr1:TOKEN
            --stun 127.0.0.1:3478 --turn 127.0.0.1:3478:user:pass [--poll-seconds 20]
            [--ready-file F] [--report-file F]
The reports received are appended to the report file (one per line), for the tests.
"""
import argparse
import hashlib
import http.server
import os
import queue
import re
import secrets
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

REALM = "p2psim"
STALL = threading.Event()  # never set: what /test/stall waits on
STATE_LOCK = threading.Lock()
USERS = {}          # user id -> token (accounts and temporary users)
TEMP_OF = {}        # temporary user -> account
QUEUES = {}         # user id -> queue of relay bodies
ONLINE = {}         # user id -> number of open subscriptions
NONCES = set()
REPORTS = []
COUNTER = [0]
ARGS = None


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def tag_text(tag, doc):
    a = doc.find("<%s>" % tag)
    b = doc.rfind("</%s>" % tag)
    if a < 0 or b < 0 or b < a:
        return None
    return doc[a + len(tag) + 2:b]


def user_queue(user):
    with STATE_LOCK:
        return QUEUES.setdefault(user, queue.Queue(maxsize=256))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("p2psim: " + (fmt % args) + "\n")

    # Replies --------------------------------------------------------------------------
    def reply(self, code, body=b"", ctype="text/xml"):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def challenge(self):
        nonce = secrets.token_hex(16)
        with STATE_LOCK:
            NONCES.add(nonce)
        self.send_response(401)
        self.send_header("WWW-Authenticate",
                         'Digest realm="%s", qop="auth", nonce="%s", algorithm=MD5' % (REALM, nonce))
        self.send_header("Content-Length", "0")
        self.end_headers()

    def digest_user(self):
        """The user of a valid Digest answer, or None."""
        auth = self.headers.get("Authorization", "")
        if not auth.startswith("Digest "):
            return None
        fields = {k: (v or w) for k, v, w in re.findall(r'(\w+)=(?:"([^"]*)"|([^,\s]*))', auth[7:])}
        user = fields.get("username")
        with STATE_LOCK:
            token = USERS.get(user)
            known_nonce = fields.get("nonce") in NONCES
        if token is None or not known_nonce:
            return None
        ha1 = md5("%s:%s:%s" % (user, REALM, token))
        ha2 = md5("%s:%s" % (self.command, fields.get("uri", "")))
        if fields.get("qop"):
            expect = md5("%s:%s:%s:%s:%s:%s" % (ha1, fields.get("nonce"), fields.get("nc"), fields.get("cnonce"),
                                                fields.get("qop"), ha2))
        else:
            expect = md5("%s:%s:%s" % (ha1, fields.get("nonce"), ha2))
        return user if expect == fields.get("response") else None

    def body(self):
        n = int(self.headers.get("Content-Length") or 0)
        if n > 1 << 20:
            return None
        return self.rfile.read(n).decode("utf-8", "replace")

    # Routes ---------------------------------------------------------------------------
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/download/mnc/server.xml":
            return self.reply(200, "<server><HTTP>http://%s:%d</HTTP><HTTPS>https://%s:%d</HTTPS></server>"
                              % (ARGS.listen, ARGS.http_port, ARGS.listen, ARGS.https_port))
        if url.path == "/access.cgi" and query.get("action") == ["getice"]:
            stun_ip, stun_port = ARGS.stun.split(":")
            turn_ip, turn_port, turn_user, turn_pass = ARGS.turn.split(":", 3)
            return self.reply(200, "<ice><STUN><IP>%s</IP><Port>%s</Port></STUN><TURN><IP>%s</IP><Port>%s</Port>"
                              "<USER>%s</USER><AUTHEN>%s</AUTHEN></TURN></ice>"
                              % (stun_ip, stun_port, turn_ip, turn_port, turn_user, turn_pass))
        if url.path.startswith("/sub/"):
            return self.subscribe(url.path[5:])
        if url.path == "/test/stall":
            # Takes the request and never answers (a client's overall time-out ends it).
            STALL.wait(300)
            return None
        if url.path == "/channels-stats":
            user = self.digest_user()
            if user is None:
                return self.challenge()
            target = (query.get("id") or [""])[0]
            with STATE_LOCK:
                online = ONLINE.get(target, 0) > 0
            return self.reply(200 if user == target and online else 404, "")
        self.reply(404, "")

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/access.cgi" and query.get("action") == ["gettemp"]:
            doc = self.body() or ""
            account = tag_text("username", doc)
            token = tag_text("authentoken", doc)
            with STATE_LOCK:
                ok = account is not None and account in ARGS.accounts and ARGS.accounts[account] == token
                if ok:
                    COUNTER[0] += 1
                    temp = "%s.t%d" % (account, COUNTER[0])
                    temp_token = secrets.token_hex(12)
                    USERS[temp] = temp_token
                    TEMP_OF[temp] = account
            if not ok:
                return self.reply(403, "")
            return self.reply(200, "<gettemp><username>%s</username><authentoken>%s</authentoken></gettemp>"
                              % (temp, temp_token))
        if url.path == "/pub":
            user = self.digest_user()
            if user is None:
                self.body()
                return self.challenge()
            doc = self.body()
            target = (query.get("id") or [""])[0]
            if doc is None or tag_text("LocalName", doc.split("</RomoteSessionId>")[0]) != user:
                return self.reply(403, "")
            with STATE_LOCK:
                known = target in USERS
            if not known:
                return self.reply(404, "")
            try:
                user_queue(target).put_nowait(doc)
            except queue.Full:
                return self.reply(500, "")
            return self.reply(200, "")
        if url.path == "/report":
            doc = self.body() or ""
            with STATE_LOCK:
                REPORTS.append(doc)
                if ARGS.report_file:
                    with open(ARGS.report_file, "a") as f:
                        f.write(doc.replace("\n", " ") + "\n")
            return self.reply(200, "")
        self.body()
        self.reply(404, "")

    def subscribe(self, user):
        who = self.digest_user()
        if who is None:
            return self.challenge()
        if who != user:
            return self.reply(403, "")
        q = user_queue(user)
        with STATE_LOCK:
            ONLINE[user] = ONLINE.get(user, 0) + 1
        try:
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.flush()
            end = time.monotonic() + ARGS.poll_seconds
            while time.monotonic() < end:
                try:
                    doc = q.get(timeout=0.2)
                except queue.Empty:
                    continue
                data = doc.encode()
                try:
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
                    self.wfile.flush()
                except OSError:
                    q.put(doc)
                    return
                # One piece per message: the client hands each piece to its parser alone.
                time.sleep(0.02)
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        except OSError:
            pass
        finally:
            with STATE_LOCK:
                ONLINE[user] -= 1


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--http-port", type=int, required=True)
    p.add_argument("--https-port", type=int, required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--account", action="append", default=[])
    p.add_argument("--stun", default="127.0.0.1:3478")
    p.add_argument("--turn", default="127.0.0.1:3478:user:pass")
    p.add_argument("--poll-seconds", type=float, default=20)
    p.add_argument("--listen", default="127.0.0.1")
    p.add_argument("--ready-file")
    p.add_argument("--report-file")
    ARGS = p.parse_args()
    ARGS.accounts = {}
    for a in ARGS.account:
        user, token = a.split(":", 1)
        ARGS.accounts[user] = token
        USERS[user] = token
    http_srv = Server((ARGS.listen, ARGS.http_port), Handler)
    https_srv = Server((ARGS.listen, ARGS.https_port), Handler)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(ARGS.cert, ARGS.key)
    https_srv.socket = ctx.wrap_socket(https_srv.socket, server_side=True)
    threading.Thread(target=https_srv.serve_forever, daemon=True).start()
    if ARGS.ready_file:
        with open(ARGS.ready_file + ".tmp", "w") as f:
            f.write("ready\n")
        os.rename(ARGS.ready_file + ".tmp", ARGS.ready_file)
    http_srv.serve_forever()


if __name__ == "__main__":
    main()
