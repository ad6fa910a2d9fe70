#!/usr/bin/env python3
"""camsim: the HTTP/XML side of an IP camera, for the camera SDK's tests.

It listens on 127.0.0.1 (port from --port, or a free one), prints "PORT <n>" on its first
output line, and answers one request per connection as the cameras do: a raw request line
(paths with doubled slashes and trailing blanks are kept as they are), header lines, and a
body of Content-Length bytes (also on GET). It checks the login value itself (MD5 of
"user,password,id" as hex, then Base64), keeps the camera's settings so that a set changes the
next get, and appends one JSON line per request (method, path, root element, body) to --log.

Failure modes, from the command line:
  --mode normal | html-id | silent | no-length | status:<n> | close-early | config-repeat |
         no-element (every reply after the login is "200 OK" without the element asked for)
  --silent-after N: answers the first N requests (2 make a login), then reads the others and
         never answers them
  --reply-status TEXT [--reply-body TEXT]: every request but the authentication id's, the
         login included, gets this status line ("400 Bad Request") and body
  --picture split | refused | short | unlimited | no-url: the snapshot's picture comes with its
         head split over two writes, as "404 Not Found", with half its announced bytes (the
         connection then stays open), without Content-Length (the connection's end ends it), or
         the snapshot reply names no picture
"""
import argparse
import base64
import hashlib
import json
import re
import socket
import socketserver
import sys
import threading
import xml.etree.ElementTree as ET

USERS = {}
STATE = {"cgiversion": "7.2.0.1", "caps": {}}
ARGS = None
LOCK = threading.Lock()


def login_value(user, password, auc_id):
    digest = hashlib.md5(f"{user},{password},{auc_id}".encode()).hexdigest()
    return base64.b64encode(digest.encode()).decode()


def reply(status, body="", length=True):
    head = f"HTTP/1.1 {status}\r\nContent-Type: application/xml\r\n"
    if length:
        head += f"Content-Length: {len(body.encode())}\r\n"
    return (head + "\r\n" + body).encode()


def status_body(code):
    return ("<responsestatus><statuscode>%d</statuscode>"
            "<statusstring>error</statusstring></responsestatus>" % code)


def parse_xml(body):
    """The request's document, with the schema namespace of the operation elements dropped."""
    try:
        doc = ET.fromstring(body) if body.strip() else None
    except ET.ParseError:
        return None
    if doc is not None:
        for el in doc.iter():
            if el.tag.startswith("{"):
                el.tag = el.tag.split("}", 1)[1]
    return doc


def auth_ok(doc):
    """The body must carry the authentication document of a logged-in user."""
    if doc is None or doc.tag != "contentroot":
        return False
    info = doc.find("authenticationinfo")
    if info is None:
        return False
    user = info.findtext("username", "")
    value = info.findtext("password", "")
    aid = info.findtext("authenticationid", "")
    pwd = USERS.get(user)
    return pwd is not None and aid == ARGS.auc_id and value == login_value(user, pwd, aid)


def norm(path):
    """The path as the camera routes it: surrounding blanks dropped, doubled slashes single."""
    return re.sub(r"/+", "/", path.strip())


# Writes the camera answers later under other names: path pattern -> (read path, element,
# child renames). The read path may use the groups of the pattern.
WRITE_FORMS = [
    (r"^/vxsapi/system/time/synchronise$", "/vxsapi/system/time/info", "systemtimeinfo", {}),
    (r"^/vxsapi/image/(\d+)/infrared$", None, "infraredinfo", {}),
    (r"^/vxsapi/image/(\d+)/shutter$", None, None, {"level": "shutterlevel"}),
    (r"^/vxsapi/storage/snappicevent$", None, None, {"enabletimesnap": "enable", "snapspid": "snapspeed"}),
    (r"^/vxsapi/storage/snappictime$", None, None, {"snapspid": "snapspeed"}),
    (r"^/vxsapi/event/1/(areadetectenter|areadetect|areadetectout)/\d+$", "/vxsapi/event/1/{0}", None, {}),
    (r"^/vxsapi/event/1/thingsevt/(leaveover|take)/\d+$", "/vxsapi/event/1/thingsevt/{0}", None, {}),
    (r"^/vxsapi/event/1/personevt/aggregate/\d+$", "/vxsapi/event/1/personevt/aggregate", None, {}),
]

# Requests the camera takes as commands: acknowledged, nothing kept.
COMMANDS = {"ptzparam", "recplayctrlparam", "videostopparam", "keyframequrparam", "callstopinfo",
            "storageformatinfo", "startstreamparam", "ledfindinfo", "factorydefaultinfo", "configinfo",
            "userinfo", "userupdateinfo", "prepareuploadinfo", "uploadinfo", "prepareupgradeinfo"}

# Paths the camera takes as commands whatever the body: acknowledged, nothing kept.
COMMAND_PATHS = [r"^/vxsapi/image/\d+/def/", r"^/vxsapi/system/reboot$"]

# Replies of settings the camera has before any write.
DEFAULTS = {
    "/vxsapi/video/volume": "<volumeinfo><enableaudio>true</enableaudio><volume>7</volume></volumeinfo>",
    "/vxsapi/image/1/hotpointswitch": "<hotpointinfo><enable>close</enable></hotpointinfo>",
    "/vxsapi/security/users": ('<userlist><list size="1"><user><username>admin</username><password>x</password>'
                               "<userlevel>administrator</userlevel><powertype>view,ptz,system</powertype>"
                               "</user></list></userlist>"),
}


def stored_key(path, elem):
    """Where a write is kept and under which element it is read back."""
    p = norm(path)
    renames = {}
    name = elem.tag
    for pattern, read_path, read_elem, kid_renames in WRITE_FORMS:
        m = re.match(pattern, p)
        if m:
            if read_path:
                p = read_path.format(*m.groups())
            if read_elem:
                name = read_elem
            renames = kid_renames
            break
    if name == "dynamicmodeInfo" and p.endswith("/dynamicmode") and elem.findtext("mode", "") == "hlc":
        p += "/hlc"
    return p, name, renames


def keep_write(path, elem):
    p, name, renames = stored_key(path, elem)
    elem.attrib.clear()
    elem.tag = name
    for el in elem.iter():  # the request's indentation is no part of the setting
        if el.text is not None and not el.text.strip() and len(el):
            el.text = None
        el.tail = None
    for kid in elem:
        if kid.tag in renames:
            kid.tag = renames[kid.tag]
    STATE.setdefault("settings", {})[p] = ET.tostring(elem, encoding="unicode")


def op_element(doc):
    kids = [c for c in doc] if doc is not None and doc.tag == "contentroot" else []
    kids = [c for c in kids if c.tag != "authenticationinfo"]
    return kids[-1] if kids else None


def handle(method, path, body):
    doc = parse_xml(body)
    p = path.strip()
    if p == "//vxsapi//link//authenticationid":
        if ARGS.mode == "html-id":
            return reply("200 OK", "<html><body>Apache Tomcat</body></html>")
        return reply("200 OK", "<authenticationidinfo><authenticationid>%s</authenticationid>"
                     "</authenticationidinfo>" % ARGS.auc_id)
    if ARGS.mode == "no-element" and p != "//vxsapi//security//login":
        return reply("200 OK", "<contentroot></contentroot>")
    if p == "//vxsapi//security//login":
        info = doc.find("authenticationinfo") if doc is not None else None
        if info is None:
            return reply("400 Bad Request", status_body(4))
        user = info.findtext("username", "")
        value = info.findtext("password", "")
        aid = info.findtext("authenticationid", "") or ""
        pwd = USERS.get(user)
        if pwd is not None and value == login_value(user, pwd, aid):
            return reply("200 OK", status_body(1))
        return reply("401 Unauthorized", status_body(21))
    if p == "//vxsapi//security//user//active":
        return reply("200 OK", status_body(1))
    # Reads without a body carry no login; every request with a body must carry a valid one.
    # The upgrade state is read without a login too (the camera may be restarting).
    open_read = not body and norm(p) == "/vxsapi/system/upgrade/statequery"
    if (body or method != "GET") and not open_read and not auth_ok(doc):
        return reply("401 Unauthorized", status_body(21))
    if p == "/vxsapi/getcgiversion":
        return reply("200 OK", "<cgiversioninfo><version>%s</version></cgiversioninfo>" % STATE["cgiversion"])
    if p == "//vxsapi//event//time//1":
        if doc.find("eventtimeinfo") is not None:
            info = doc.find("eventtimeinfo")
            info.attrib.clear()
            STATE["schedule"] = ET.tostring(info, encoding="unicode")
            return reply("200 OK", status_body(1))
        param = doc.find("eventtimeparam")
        etype = param.findtext("eventtype", "") if param is not None else ""
        stored = STATE.get("schedule")
        if stored is None:
            days = "".join('<week index="%d"><time index="1"><enable>true</enable><starttime>08:00</starttime>'
                           '<endtime>18:00</endtime></time></week>' % d for d in range(1, 8))
            stored = '<eventtimeinfo><eventtype opt="a">%s</eventtype><timelist>%s</timelist></eventtimeinfo>' % (
                etype, days)
        return reply("200 OK", stored)
    if p == "//vxsapi//transparent":
        info = doc.find("transparentinfo")
        etype = info.findtext("eventtype", "") if info is not None else ""
        body = info.findtext("body", "") if info is not None else ""
        return reply("200 OK", "<transparentinfo><eventtype>%s</eventtype><body>echo:%s</body></transparentinfo>" % (
            etype, body))
    if p.startswith("//vxsapi//getcap?"):
        names = [q.split("=")[0] for q in p[len("//vxsapi//getcap?"):].split("&") if q]
        kids = "".join("<%s>%s</%s>" % (n, STATE["caps"][n], n) for n in names if n in STATE["caps"])
        return reply("200 OK", "<capinfo>%s</capinfo>" % kids)
    special = SPECIAL.get(norm(p)) or next((h for pat, h in PATTERNS if re.match(pat, norm(p))), None)
    if special:
        return special(method, p, doc)
    elem = op_element(doc)
    if any(re.match(c, norm(p)) for c in COMMAND_PATHS):
        return reply("200 OK", status_body(1))
    if elem is not None and elem.tag in COMMANDS:
        return reply("200 OK", status_body(1))
    if elem is not None and not elem.tag.endswith("param"):
        keep_write(p, elem)
        return reply("200 OK", status_body(1))
    kept = STATE.get("settings", {}).get(norm(p)) or DEFAULTS.get(norm(p))
    if kept is None:
        return reply("404 Not Found", status_body(40))
    return reply("200 OK", kept)


def ok_body(body):
    return reply("200 OK", body)


def source_list(method, path, doc):
    """The audio sources: read by GET, the selected one written by POST."""
    elem = op_element(doc)
    if method != "GET" and elem is not None:
        keep_write(path, elem)
        return reply("200 OK", status_body(1))
    kept = STATE.get("settings", {}).get(norm(path))
    return ok_body(kept or '<audiosourelistinfo><select><name>LINE-IN</name></select><list><type name="LINE-IN">'
                   "<id>2</id><id>5</id></type></list></audiosourelistinfo>")


def start_play(method, path, doc):
    param = op_element(doc)
    chns = param.find("audioportlist") if param is not None else None
    kids = "".join("<chn><rtcpaudioport>%d</rtcpaudioport></chn>" % (int(c.findtext("rtcpaudioport", "0")) + 100)
                   for c in (chns if chns is not None else []))
    return ok_body("<videoplayresult><playid>77</playid><rtcpvideoport>%d</rtcpvideoport>"
                   "<audioportlist>%s</audioportlist></videoplayresult>"
                   % (int(param.findtext("rtcpvideoport", "0")) + 100, kids))


def rtsp_info(method, path, doc):
    return ok_body("<videortspinfo><port>554</port><url>rtsp://127.0.0.1/%s?a=1&amp;b=2</url></videortspinfo>"
                   % norm(path).split("/")[3])


def snap_pic(method, path, doc):
    if ARGS.picture == "no-url":
        return ok_body("<snapinfo></snapinfo>")
    return ok_body("<snapinfo><picurl>http://cam/snappic/%s.jpg</picurl></snapinfo>" % norm(path).split("/")[-1])


def picture(method, path, doc):
    if ARGS.picture == "refused":
        return b"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found"
    if ARGS.picture == "unlimited":
        return b"HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\n" + bytes([0xFF, 0xD8, 0x00, 0x01, 0xFF, 0xD9])
    return (b"HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 6\r\n\r\n"
            + bytes([0xFF, 0xD8, 0x00, 0x01, 0xFF, 0xD9]))


def month_view(method, path, doc):
    param = op_element(doc)
    STATE["monthview"] = (param.findtext("year", ""), param.findtext("month", "")) if param is not None else None
    days = "".join("<hadrec>%s</hadrec>" % ("TRUE" if d in (3, 10) else "false") for d in range(1, 33))
    return ok_body("<monthviewinfo>%s</monthviewinfo>" % days)


def rec_list(method, path, doc):
    if op_element(doc) is None:  # the record-data request without a search
        return reply("200 OK", status_body(1))
    items = "".join("<recdata><sn>%d</sn><id>0x%X</id><rectype>%s</rectype><begintime>b%d</begintime>"
                    "<endtime>e%d</endtime></recdata>" % (i, 16 + i, t, i, i)
                    for i, t in enumerate(["weekly", "linealarm", "other"]))
    return ok_body('<recdatainfo><isfinished>true</isfinished><recdatalist size="3">%s</recdatalist>'
                   "</recdatainfo>" % items)


CONFIG = b"camera configuration: " + bytes(range(256)) * 3


def config_prepare(method, path, doc):
    STATE["config_at"] = 0
    return ok_body("<preparedownloadinfo><upgradefilelength>%d</upgradefilelength></preparedownloadinfo>" % len(CONFIG))


def config_piece(method, path, doc):
    """Pieces of at most 300 bytes in turn; mode config-repeat hands out the first one forever."""
    at = STATE.get("config_at", 0)
    piece = CONFIG[at:at + 300]
    if ARGS.mode != "config-repeat":
        STATE["config_at"] = at + len(piece)
    return ok_body("<downloadinfo><startpos>%d</startpos><datalen>%d</datalen><data>%s</data></downloadinfo>"
                   % (at, len(piece), base64.b64encode(piece).decode()))


def upgrade_prepare(method, path, doc):
    STATE["upgrade"] = "uploading"
    return reply("200 OK", status_body(1))


def upgrade_state(method, path, doc):
    return ok_body("<upgradestateinfo><state>%s</state><progress>%d</progress></upgradestateinfo>"
                   % (STATE.get("upgrade", "idle"), STATE.get("upgrade_bytes", 0)))


# Requests whose answer is made, not kept: normalized path -> handler(method, path, doc).
SPECIAL = {
    "/vxsapi/system/configfile/preparedownload": config_prepare,
    "/vxsapi/system/configfile/download": config_piece,
    "/vxsapi/system/upgrade/prepareupgrade": upgrade_prepare,
    "/vxsapi/system/upgrade/statequery": upgrade_state,
    "/vxsapi/audio/enc/sourcelist": source_list,
    "/vxsapi/video/startplay": start_play,
    "/vxsapi/video/rtspinfo": rtsp_info,
    "/vxsapi/video/call/prepare": lambda m, p, d: ok_body(
        "<callportinfo><id>9</id><rtp>6000</rtp><rtsp>554</rtsp><streamtype>rtp_udp</streamtype></callportinfo>"),
    "/vxsapi/video/call/start": lambda m, p, d: ok_body(status_body(1)),
    "/vxsapi/video/call/state": lambda m, p, d: ok_body("<callstateinfo><enable>TRUE</enable></callstateinfo>"),
    "/vxsapi/rec/1/getmonthview": month_view,
    "/vxsapi/rec/1/preparegetrecdata": lambda m, p, d: ok_body("<preparerecdatainfo><id>0x1A</id></preparerecdatainfo>"),
    "/vxsapi/rec/1/getrecdata": rec_list,
    "/vxsapi/rec/1/recstartplay": lambda m, p, d: ok_body(
        "<recplayinfo><playid>31</playid><rtcpvideoport>7001</rtcpvideoport><rtcpaudioport>7003</rtcpaudioport>"
        "</recplayinfo>"),
    "/vxsapi/rec/1/recplaystate": lambda m, p, d: ok_body(
        "<recplaystateinfo><state>playing</state><time>t</time><timestamp>90000</timestamp></recplaystateinfo>"),
    "/vxsapi/rec/1/downloadspeed": lambda m, p, d: ok_body(status_body(1)),
}
PATTERNS = [
    (r"^/vxsapi/video/\d+/rtspinfo/\d+$", rtsp_info),
    (r"^/vxsapi/storage/1/snappic/\d+$", snap_pic),
    (r"^/snappic/", picture),
]


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        data = b""
        self.request.settimeout(5)
        try:
            while b"\r\n\r\n" not in data:
                chunk = self.request.recv(4096)
                if not chunk:
                    return
                data += chunk
            head, _, rest = data.partition(b"\r\n\r\n")
            lines = head.decode("latin-1").split("\r\n")
            m = re.match(r"^(\S+) (.*) HTTP/1\.1$", lines[0])
            if not m:
                self.request.sendall(reply("400 Bad Request", status_body(4)))
                return
            method, path = m.group(1), m.group(2)
            length = 0
            for line in lines[1:]:
                if line.lower().startswith("content-length:"):
                    length = int(line.split(":", 1)[1].strip() or 0)
            while len(rest) < length:
                chunk = self.request.recv(4096)
                if not chunk:
                    break
                rest += chunk
            body = rest[:length].decode("utf-8", "replace")
        except (socket.timeout, ConnectionError):
            return
        if path.strip() == "//vxsapi//system//upgrade//uploadfromfile":
            raw = rest[:length]
            with LOCK:
                STATE["upgrade_bytes"] = len(raw)
                if ARGS.log:
                    with open(ARGS.log, "a") as f:
                        f.write(json.dumps({"method": method, "path": path, "root": None,
                                            "body": "%d bytes" % len(raw)}) + "\n")
            self.request.sendall(reply("200 OK", status_body(1)))
            return
        doc = parse_xml(body)
        root = None
        if doc is not None:
            kids = [c.tag for c in doc] if doc.tag == "contentroot" else []
            root = kids[-1] if kids else doc.tag
        with LOCK:
            if ARGS.log:
                with open(ARGS.log, "a") as f:
                    f.write(json.dumps({"method": method, "path": path, "root": root, "body": body}) + "\n")
            STATE["answered"] = STATE.get("answered", 0) + 1
            quiet = 0 <= ARGS.silent_after < STATE["answered"]
        if ARGS.mode == "silent" or quiet:
            threading.Event().wait(30)
            return
        if ARGS.mode == "close-early":
            return
        if ARGS.reply_status and path.strip() != "//vxsapi//link//authenticationid":
            out = reply(ARGS.reply_status, ARGS.reply_body)
        elif ARGS.mode.startswith("status:"):
            code = int(ARGS.mode.split(":")[1])
            out = reply("400 Bad Request", status_body(code))
        else:
            out = handle(method, path, body)
        if ARGS.mode == "no-length":
            out = out.replace(b"Content-Length", b"X-Length")
        try:
            if path.startswith("/snappic/") and ARGS.picture in ("split", "short"):
                cut = out.index(b"Content-Type") if ARGS.picture == "split" else len(out) - 3
                self.request.sendall(out[:cut])
                threading.Event().wait(0.3 if ARGS.picture == "split" else 30)
                out = out[cut:]
            self.request.sendall(out)
        except ConnectionError:
            pass


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--user", action="append", default=[], help="name:password")
    ap.add_argument("--auc-id", default="a1b2c3d4")
    ap.add_argument("--cgiversion", default="7.2.0.1")
    ap.add_argument("--cap", action="append", default=[], help="name=value")
    ap.add_argument("--mode", default="normal")
    ap.add_argument("--log", default="")
    ap.add_argument("--reply-status", default="")
    ap.add_argument("--silent-after", type=int, default=-1)
    ap.add_argument("--reply-body", default="")
    ap.add_argument("--picture", default="")
    ARGS = ap.parse_args()
    for u in ARGS.user or ["admin:admin"]:
        name, _, pwd = u.partition(":")
        USERS[name] = pwd
    STATE["cgiversion"] = ARGS.cgiversion
    for c in ARGS.cap:
        k, _, v = c.partition("=")
        STATE["caps"][k] = v
    srv = Server(("127.0.0.1", ARGS.port), Handler)
    print("PORT %d" % srv.server_address[1], flush=True)
    try:
        srv.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
