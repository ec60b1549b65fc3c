#!/usr/bin/env python3
"""A stand-in for the outside text-correction service, on loopback only.

It checks every request as the real service would (the signature in the
query, recomputed with hmac; the authorization; the date; the body) and
answers by the rule of the credential set that signed it. Its signature
check is written apart from the client's, so the two hold each other to
the same reading of the protocol.

Rule file (JSON):
  {"host": "127.0.0.1",              # the host name requests are signed for
   "checkAge": true,                 # refuse dates more than 300 s away
   "sets": [{"appId": "...", "apiKey": "...", "apiSecret": "...",
             "rule": "accept" | "401" | "403" | "status:N" | "code:N" |
                     "noheader" | "nopayload" | "nonjson" | "drop" | "stall" |
                     "late:MILLISECONDS"}],
   "words": [{"category": "char", "word": "...", "suggestion": "...",
              "code": "..."}]}

Each occurrence of a word in a segment is answered under its category as
[UTF-16 offset, word, suggestion, code]. Every request is appended to the
record file as one JSON line. The rule file is read again at every
request.

Usage: fakecorrection.py --rules FILE [--record FILE] [--port N]
       [--listen 127.0.0.1]
The first line on standard output is "listening PORT".
"""

import argparse
import base64
import binascii
import email.utils
import hashlib
import hmac
import http.server
import ipaddress
import json
import sys
import threading
import time

PATH = "/v1/private/s9a87e3ec"
REQUEST_LINE = "POST " + PATH + " HTTP/1.1"
SERVICE_ID = "s9a87e3ec"
MAX_AGE_SECONDS = 300
STALL_SECONDS = 3600
CATEGORIES = ["char", "word", "punc", "idm", "redund", "miss", "order", "dapei",
              "leader", "pol", "addr", "name", "org", "number", "grammar_pc"]


class Refusal(Exception):
    """A check that failed; its text goes back as the 401 body."""


def split_query(query):
    """Splits on "&" and the first "=", keeping "+" as it stands: the client
    sends its Base64 values without percent-encoding them."""
    fields = {}
    for part in query.split("&"):
        if not part:
            continue
        name, _, value = part.partition("=")
        fields[name] = value.replace("%20", " ")
    return fields


def parse_authorization(encoded):
    try:
        text = base64.b64decode(encoded, validate=True).decode("utf-8")
    except (binascii.Error, UnicodeDecodeError) as error:
        raise Refusal("authorization is not Base64: %s" % error)
    fields = {}
    for assignment in text.split(", "):
        name, sep, value = assignment.partition("=")
        if not sep or len(value) < 2 or value[0] != '"' or value[-1] != '"':
            raise Refusal("malformed authorization assignment: %r" % assignment)
        fields[name] = value[1:-1]
    if list(fields) != ["api_key", "algorithm", "headers", "signature"]:
        raise Refusal("authorization fields out of order: %s" % list(fields))
    if fields["algorithm"] != "hmac-sha256":
        raise Refusal("unknown algorithm %r" % fields["algorithm"])
    if fields["headers"] != "host date request-line":
        raise Refusal("unknown signed headers %r" % fields["headers"])
    return fields


def expected_signature(host, date, secret):
    origin = "host: %s\ndate: %s\n%s" % (host, date, REQUEST_LINE)
    digest = hmac.new(secret.encode("utf-8"), origin.encode("utf-8"), hashlib.sha256).digest()
    return base64.b64encode(digest).decode("ascii")


def check_date(date, check_age):
    try:
        sent = email.utils.parsedate_to_datetime(date)
    except (TypeError, ValueError):
        raise Refusal("unreadable date %r" % date)
    if email.utils.format_datetime(sent, usegmt=True) != date:
        raise Refusal("date not in the HTTP form: %r" % date)
    if check_age and abs(time.time() - sent.timestamp()) > MAX_AGE_SECONDS:
        raise Refusal("date too far from now: %r" % date)


def check_body(raw, app_id):
    try:
        body = json.loads(raw.decode("utf-8"))
        if body["header"] != {"app_id": app_id, "status": 3}:
            raise Refusal("header does not name the set's app id: %r" % body["header"])
        if body["parameter"] != {SERVICE_ID: {"result": {}}}:
            raise Refusal("unexpected parameter %r" % body["parameter"])
        encoded = body["payload"]["input"]["text"]
        return base64.b64decode(encoded, validate=True).decode("utf-8")
    except (ValueError, KeyError, TypeError, binascii.Error, UnicodeDecodeError) as error:
        raise Refusal("malformed body: %r" % error)


def utf16_offset(text, index):
    return len(text[:index].encode("utf-16-le")) // 2


def hits_of(text, words):
    result = {category: [] for category in CATEGORIES}
    for rule in words:
        word = rule["word"]
        start = text.find(word)
        while word and start >= 0:
            result[rule["category"]].append(
                [utf16_offset(text, start), word, rule["suggestion"], rule.get("code", "")])
            start = text.find(word, start + len(word))
    return result


class Service:
    def __init__(self, rules_path, record):
        self.rules_path = rules_path
        self.record = record
        self.lock = threading.Lock()

    @property
    def rules(self):
        """Read at every request, so that a test can change them."""
        with open(self.rules_path, encoding="utf-8") as rules_file:
            return json.load(rules_file)

    def note(self, entry):
        if not self.record:
            return
        with self.lock, open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps(entry, ensure_ascii=False) + "\n")

    @staticmethod
    def credential(rules, api_key):
        for entry in rules.get("sets", []):
            if entry["apiKey"] == api_key:
                return entry
        raise Refusal("unknown api key %r" % api_key)

    def check(self, rules, query, raw):
        """The set that signed the request and the segment's text."""
        fields = split_query(query)
        for name in ("authorization", "host", "date"):
            if name not in fields:
                raise Refusal("query lacks %s" % name)
        host = rules.get("host", "127.0.0.1")
        if fields["host"] != host:
            raise Refusal("signed for host %r, not %r" % (fields["host"], host))
        check_date(fields["date"], rules.get("checkAge", True))
        authorization = parse_authorization(fields["authorization"])
        entry = self.credential(rules, authorization["api_key"])
        expected = expected_signature(fields["host"], fields["date"], entry["apiSecret"])
        if not hmac.compare_digest(expected, authorization["signature"]):
            raise Refusal("signature mismatch")
        return entry, check_body(raw, entry["appId"])


def answer_of(rule, text, words):
    """(status, body bytes) for a rule, or None to drop, or "stall"."""
    result = base64.b64encode(json.dumps(hits_of(text, words), ensure_ascii=False).encode("utf-8"))
    payload = {"result": {"compress": "raw", "encoding": "utf8", "format": "json", "text": result.decode("ascii")}}
    header = {"code": 0, "message": "success", "sid": "fake"}
    if rule == "accept":
        return 200, {"header": header, "payload": payload}
    if rule in ("401", "403"):
        return int(rule), {"message": "credential refused by rule"}
    if rule.startswith("status:"):
        return int(rule[7:]), "<html><body>error page</body></html>"
    if rule.startswith("code:"):
        return 200, {"header": {"code": int(rule[5:]), "message": "refused by rule", "sid": "fake"}}
    if rule == "noheader":
        return 200, {"payload": payload}
    if rule == "nopayload":
        return 200, {"header": header}
    if rule == "nonjson":
        return 200, "this is no JSON"
    if rule.startswith("late:"):
        time.sleep(int(rule[5:]) / 1000.0)
        return 200, {"header": header, "payload": payload}
    return rule


def make_handler(service):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        # The headers and the body go out as two writes; on a kept-alive
        # connection Nagle's algorithm would hold the body back.
        disable_nagle_algorithm = True

        def log_message(self, *args):
            pass

        def send(self, status, body):
            data = body if isinstance(body, str) else json.dumps(body, ensure_ascii=False)
            data = data.encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", "application/json" if not isinstance(body, str) else "text/html")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_POST(self):
            path, _, query = self.path.partition("?")
            raw = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            entry = {"path": path, "query": query}
            if path != PATH:
                entry["refused"] = "unknown path"
                service.note(entry)
                self.send(404, {"message": "unknown path"})
                return
            rules = service.rules
            try:
                credential, text = service.check(rules, query, raw)
            except Refusal as refusal:
                entry["refused"] = str(refusal)
                service.note(entry)
                self.send(401, {"message": str(refusal)})
                return
            rule = credential.get("rule", "accept")
            entry.update({"appId": credential["appId"], "rule": rule, "text": text, "signatureOk": True})
            service.note(entry)
            answer = answer_of(rule, text, rules.get("words", []))
            if answer == "drop":
                self.close_connection = True
                self.connection.close()
                return
            if answer == "stall":
                time.sleep(STALL_SECONDS)
                return
            self.send(*answer)

        def do_GET(self):
            self.send(405, {"message": "POST only"})

    return Handler


def main():
    parser = argparse.ArgumentParser(description="Local stand-in for the text-correction service.")
    parser.add_argument("--rules", required=True)
    parser.add_argument("--record")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--listen", default="127.0.0.1")
    arguments = parser.parse_args()
    if not ipaddress.ip_address(arguments.listen).is_loopback:
        sys.exit("fakecorrection: listens on loopback only, not %s" % arguments.listen)
    service = Service(arguments.rules, arguments.record)
    service.rules  # a broken rules file stops the start, not a request
    server = http.server.ThreadingHTTPServer((arguments.listen, arguments.port), make_handler(service))
    server.daemon_threads = True
    print("listening %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
