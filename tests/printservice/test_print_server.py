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
  press=DIR        answer the list operations from the device lists in DIR
                   (<list name>.plist, as the sample press ships them), so
                   that a client builds those very lists again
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
from xml.sax.saxutils import escape

OPERATION = re.compile(rb'<([A-Za-z]+) xmlns="tesselarko:krmq"')
RESOURCE_TYPE = re.compile(rb'<type>(-?[0-9]+)</type>')

# The job-resource kinds in the order of their numbers in a request.
RESOURCE_KINDS = ["IMPOSITION", "NORMALIZER", "TRAPPING", "WATERMARK", "FORM", "PAGENATION",
                  "CUSTOM_NOTE", "NOTE", "COLOR_PATCH", "SPECIAL_TONER"]
CUSTOM_PAPER = "CustomPaper_Off_Uncoated_Off_None_"

# Record rows of a list -> the keys of the answer's dictionaries, in row order.
NAME_COMMENT_UPDATED = ["Name", "Comment", "UpdatedDateTime"]
RECORDS = {
    "getCmsSpotGetAllListData": ("resInfo", "CmsSpotGetAll",
                                 ["inktype", "SpotColorShowCategory", "Name", "SpotColorLabL",
                                  "SpotColorLabA", "SpotColorLabB", "SpotColorC", "SpotColorM",
                                  "SpotColorY", "SpotColorK"]),
    "getColorSubstListData": ("resInfo", "ColorSubst", ["Name", "Comment", "ModifyTime"]),
    "getCalibFileList": ("arry", "CalibFile", ["FileName", "Comment", "UpdatedDateTime"]),
    "getDensityAdjustProfileList": ("resInfo", "DensityAdjustProfile", NAME_COMMENT_UPDATED),
    "getUserTrcProfileList": ("resInfo", "UserTrcProfile", NAME_COMMENT_UPDATED),
    "getRGBInputProfileList": ("resInfo", "RGBInputProfileFile", NAME_COMMENT_UPDATED),
    "getDeviceLinkFileList": ("arry", "DeviceLinkFile", ["Name", "Comment", "ModifyTime"]),
}
PROFILES = {
    "getOutputProfileList": "OutputProfileFile",
    "getCMYKInputProfileList": "CMYKInputProfileFile",
}


def string_item(key, value):
    return '<item key="%s"><val xsi:type="xsd:string">%s</val></item>' % (escape(key), escape(value))


def prop_dict(pairs):
    return '<item xsi:type="ns:PropDict">%s</item>' % "".join(string_item(k, v) for k, v in pairs)


def prop_array(name, dicts):
    return '<%s xsi:type="ns:PropArray">%s</%s>' % (name, "".join(dicts), name)


def envelope(response, content):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<soap:Envelope '
            'xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:ns="tesselarko:krmq">'
            '<soap:Body><ns:%s>%s</ns:%s></soap:Body></soap:Envelope>' % (response, content, response)
            ).encode("utf-8")


def press_answer(directory, operation, body):
    """The answer of a list operation built from the press's device lists,
    or None for an operation they do not answer."""
    def rows(name):
        with open(os.path.join(directory, name + ".plist"), "rb") as f:
            return plistlib.load(f)

    def records(keys, list_rows, extra=()):
        return [prop_dict(list(zip(keys, row)) + list(extra)) for row in list_rows]

    ok = "<status>OK</status>"
    if operation == "getStackerInfoList":
        return envelope(operation + "Response",
                        prop_array("ary", [prop_dict([("Type", v)]) for v, _ in rows("StackerInfoList")]) + ok)
    if operation == "getFeederInfoList":
        return envelope(operation + "Response",
                        prop_array("ary", [prop_dict([("Number", v)]) for v, _ in rows("FeederInfoList")]) + ok)
    if operation == "getPrePostDeviceList":
        # One answer for two lists: its string entries are the capabilities,
        # its custom papers the paper list.
        papers = []
        for text, keyword in rows("PrePostDevice"):
            index = keyword[len(CUSTOM_PAPER):]
            papers.append(prop_dict([("Index", index), ("Name", text[len(index) + 1:])]))
        entries = "".join(string_item(k, v) for v, k in rows("DeviceList"))
        entries += '<item key="CustomPaperArray"><val xsi:type="ns:PropArray">%s</val></item>' % "".join(papers)
        return envelope("getPrePostDeviceResponse", '<dict xsi:type="ns:PropDict">%s</dict>' % entries + ok)
    if operation == "getJobFolderList":
        # The client adds the common folder's row itself.
        folders = "".join('<item xsi:type="xsd:string">%s</item>' % escape(name)
                          for _, name in rows("JobFolder")[1:])
        return envelope("GetJobFolderListResponse",
                        '<dict xsi:type="ns:PropDict"><item key="FolderArray"><val xsi:type="ns:PropArray">'
                        '%s</val></item></dict>' % folders + ok)
    if operation == "getFontList":
        # The shipped list gives no split; the last two count as optional.
        fonts = rows("Font")
        keys = ["DisplayName", "FontName"]
        return envelope(operation + "Response",
                        prop_array("stdFontList", records(keys, fonts[:-2]))
                        + prop_array("optFontList", records(keys, fonts[-2:])) + "<result>OK</result>")
    if operation == "GetJobResourceList":
        match = RESOURCE_TYPE.search(body)
        kind = int(match.group(1)) if match else -1
        if not 0 <= kind < len(RESOURCE_KINDS):
            return None
        keys = ["JobRecListName", "JobRecListComment", "JobRecListDateTimeValue"]
        return envelope(operation + "Response",
                        prop_array("resInfo", records(keys, rows("JobResource-" + RESOURCE_KINDS[kind])))
                        + "<status>OK</status><bResult>true</bResult><nDetail>0</nDetail>")
    if operation in PROFILES:
        base = PROFILES[operation]
        items = records(NAME_COMMENT_UPDATED, rows(base + "-MEASUREMENT"), [("Type", "Colorimetry")])
        items += records(NAME_COMMENT_UPDATED, rows(base + "-ICC"), [("Type", "ICC")])
        return envelope(operation + "Response", prop_array("resInfo", items) + ok)
    if operation in RECORDS:
        field, name, keys = RECORDS[operation]
        return envelope(operation + "Response", prop_array(field, records(keys, rows(name))) + ok)
    return None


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
        self.press = None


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
                state.press = fields.get("press", [None])[0]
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
            press = state.press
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
        if answer is None and press is not None:
            match = OPERATION.search(body)
            data = press_answer(press, match.group(1).decode(), body) if match else None
            if data is not None:
                self.reply(status, data, content_type, [("Set-Cookie", c) for c in cookies])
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
