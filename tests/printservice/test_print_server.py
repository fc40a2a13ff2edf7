#!/usr/bin/env python3
"""Print server for the tests: answers SOAP calls on loopback from fixture files.

Started by the tests with --fixtures DIR; binds 127.0.0.1 on a free port and
writes "PORT <n>" on standard output. Every SOAP request is recorded; the
tests read the record with GET /_requests (an XML property list) and set the
behaviour with POST /_control (form fields, each call starts from defaults):

  answer=FILE      answer every call with this fixture instead of <operation>.xml
  status=N         HTTP status of the answers (200)
  content_type=T   Content-Type of the answers
  cookie=TEXT      a Set-Cookie field (may be repeated)
  auth=USER:PASS   require Basic authentication with this credential
  auth=always      challenge every request, whatever it carries
  silence=SECONDS  read the request, then say nothing for that long and hang up
  bulk=N           answer N bytes of filler instead of a fixture
"""

import argparse
import base64
import http.server
import os
import plistlib
import re
import sys
import threading
import time
import urllib.parse

OPERATION = re.compile(rb'<([A-Za-z]+) xmlns="tesselarko:krmq"')


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.requests = []
        self.reset()

    def reset(self):
        self.answer = None
        self.status = 200
        self.content_type = "text/xml; charset=utf-8"
        self.cookies = []
        self.auth = None
        self.silence = 0.0
        self.bulk = 0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "TestPrintServer/1.0"

    def log_message(self, *args):
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def reply(self, status, body, content_type="text/plain", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up (answer too large, timeout)

    def do_GET(self):
        state = self.server.state
        if self.path.startswith("/_requests"):
            with state.lock:
                data = plistlib.dumps(state.requests, fmt=plistlib.FMT_XML)
            self.reply(200, data, "application/xml")
        else:
            self.reply(404, b"")

    def do_POST(self):
        state = self.server.state
        body = self.read_body()
        if self.path.startswith("/_control"):
            fields = urllib.parse.parse_qs(body.decode("utf-8"), keep_blank_values=True)
            with state.lock:
                state.reset()
                state.requests = []
                state.answer = fields.get("answer", [None])[0]
                state.status = int(fields.get("status", ["200"])[0])
                state.content_type = fields.get("content_type", [state.content_type])[0]
                state.cookies = fields.get("cookie", [])
                state.auth = fields.get("auth", [None])[0]
                state.silence = float(fields.get("silence", ["0"])[0])
                state.bulk = int(fields.get("bulk", ["0"])[0])
            self.reply(200, b"ok")
            return
        self.answer_soap(state, body)

    def answer_soap(self, state, body):
        with state.lock:
            state.requests.append({
                "method": self.command,
                "path": self.path,
                "headers": [[name, value] for name, value in self.headers.items()],
                "body": body.decode("utf-8", errors="replace"),
            })
            answer, status, content_type = state.answer, state.status, state.content_type
            cookies, auth, silence, bulk = list(state.cookies), state.auth, state.silence, state.bulk
        if silence > 0:
            time.sleep(silence)
            self.close_connection = True
            return
        if auth is not None:
            expected = "Basic " + base64.b64encode(auth.encode()).decode()
            if auth == "always" or self.headers.get("Authorization") != expected:
                self.reply(401, b"<html><body>401</body></html>", "text/html",
                           [("WWW-Authenticate", 'Basic realm="press"')])
                return
        if bulk > 0:
            self.reply(status, b"x" * bulk, content_type)
            return
        if answer is None:
            match = OPERATION.search(body)
            answer = (match.group(1).decode() + ".xml") if match else "missing"
        path = os.path.join(self.server.fixtures, os.path.basename(answer))
        if not os.path.isfile(path):
            self.reply(404, b"")
            return
        with open(path, "rb") as f:
            data = f.read()
        self.reply(status, data, content_type, [("Set-Cookie", c) for c in cookies])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fixtures", required=True)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.state = State()
    server.fixtures = args.fixtures
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
