#!/usr/bin/python3
"""rtspsrv: an RTSP camera stream for the camera SDK's tests, served by GStreamer's RTSP server.

Listens on 127.0.0.1 (port from --port, or a free one), prints "PORT <n>" on its first output
line and serves a live JPEG test picture at /test (RTP payload 26). With --user name:password
the mount asks for that login on every request, by Digest or, with --auth basic, by Basic.
"""
import argparse
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--user", default="")
    ap.add_argument("--auth", choices=["digest", "basic"], default="digest")
    ap.add_argument("--fps", type=int, default=25)
    args = ap.parse_args()
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(str(args.port))
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch("( videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=%d/1 "
                       "! videoconvert ! video/x-raw,format=I420 "
                       "! jpegenc quality=50 ! rtpjpegpay name=pay0 pt=26 )" % args.fps)
    factory.set_shared(True)
    if args.user:
        name, _, pwd = args.user.partition(":")
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", name)
        auth.add_basic(GstRtspServer.RTSPAuth.make_basic(name, pwd), token)
        auth.add_digest(name, pwd, token)
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.BASIC if args.auth == "basic"
                                   else GstRtsp.RTSPAuthMethod.DIGEST)
        server.set_auth(auth)
        perms = GstRtspServer.RTSPPermissions()
        perms.add_permission_for_role(name, "media.factory.access", True)
        perms.add_permission_for_role(name, "media.factory.construct", True)
        factory.set_permissions(perms)
    server.get_mount_points().add_factory("/test", factory)
    server.attach(None)
    print("PORT %d" % server.get_bound_port(), flush=True)
    try:
        GLib.MainLoop().run()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
