#!/usr/bin/env python3
"""A stand-in for the payment gateway on the loopback, for the scan-to-pay tests.

It serves HTTPS on 127.0.0.1 with a server certificate of a certificate authority made for the
tests (made with the openssl tool in the given folder when missing, together with a second,
unrelated authority; the build makes them once with --make-only), prints "PORT <n>" once it
listens, and ends when its standard input closes.

POST /pay/gateway   the gateway: checks the request (content type, byte-order mark, field order,
                    no empty field, the signature by its own MD5, no key sent) and answers as
                    scripted, signed with the merchant key.
POST /control/script   a JSON script for the answers that follow:
                    {"fields": {...}, "omit": [...], "bad_sign": false, "raw": null,
                     "delay": 0, "trade_state": "SUCCESS", "status_code": 200,
                     "after_sign": {...}}
POST /control/requests  the gateway requests received so far, as JSON.
POST /control/reset     forgets the requests and the script.
"""

import argparse
import hashlib
import http.server
import json
import os
import secrets
import ssl
import subprocess
import sys
import threading
import time
import xml.etree.ElementTree as ET

BOM = b"\xef\xbb\xbf"
CONTENT_TYPE = "text/xml; charset=UTF-8"
ORDERS = {
    "unified.trade.micropay": ["auth_code", "mch_id", "nonce_str", "body", "out_trade_no",
                               "total_fee", "service", "mch_create_ip", "sign"],
    "unified.trade.query": ["mch_id", "nonce_str", "out_trade_no", "service", "sign"],
}
REQUIRED = {
    "unified.trade.micropay": ["auth_code", "mch_id", "nonce_str", "out_trade_no", "total_fee",
                               "service", "sign"],
    "unified.trade.query": ["mch_id", "nonce_str", "out_trade_no", "service", "sign"],
}


def openssl(*arguments, folder):
    subprocess.run(["openssl", *arguments], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_authority(folder, name, subject):
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
            "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "3650",
            "-subj", subject, "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", folder=folder)


def make_certificates(folder):
    if os.path.exists(os.path.join(folder, "server.pem")):
        return
    os.makedirs(folder, exist_ok=True)
    make_authority(folder, "ca", "/CN=Payment Test Authority")
    make_authority(folder, "otherca", "/CN=Unrelated Test Authority")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1",
            folder=folder)
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "server.pem", "-days", "3650", "-extfile", "server.ext",
            folder=folder)


def signature(pairs, key):
    kept = sorted((name, value) for name, value in pairs if value and name != "sign")
    text = "&".join(name + "=" + value for name, value in kept) + "&key=" + key
    return hashlib.md5(text.encode("utf-8")).hexdigest().upper()


def cdata(value):
    return "<![CDATA[" + value.replace("]]>", "]]]]><![CDATA[>") + "]]>"


class Gateway:
    def __init__(self, key):
        self.key = key
        self.lock = threading.Lock()
        self.requests = []
        self.script = {}
        self.fees = {}

    def check(self, content_type, body):
        problems = []
        fields = []
        if content_type != CONTENT_TYPE:
            problems.append("content type " + repr(content_type))
        if not body.startswith(BOM):
            problems.append("no byte-order mark")
        text = body[len(BOM):] if body.startswith(BOM) else body
        if not text.startswith(b"<xml> "):
            problems.append("does not start with '<xml> '")
        try:
            root = ET.fromstring(text.decode("utf-8"))
            fields = [(child.tag, child.text or "") for child in root]
        except (ET.ParseError, UnicodeDecodeError) as error:
            problems.append("not XML: " + str(error))
        names = [name for name, _ in fields]
        values = dict(fields)
        service = values.get("service", "")
        order = ORDERS.get(service)
        if order is None:
            problems.append("unknown service " + repr(service))
        else:
            if names != [name for name in order if name in names]:
                problems.append("field order " + ",".join(names))
            for name in REQUIRED[service]:
                if name not in names:
                    problems.append("missing " + name)
            for name in names:
                if name not in order:
                    problems.append("unexpected " + name)
        if len(set(names)) != len(names):
            problems.append("a field twice")
        for name, value in fields:
            if value == "":
                problems.append("empty " + name)
        if "key" in names or self.key.encode("utf-8") in body:
            problems.append("the key was sent")
        nonce = values.get("nonce_str", "")
        if len(nonce) != 32 or not nonce.isalnum() or not nonce.isascii():
            problems.append("nonce " + repr(nonce))
        if values.get("sign") != signature(fields, self.key):
            problems.append("signature")
        return fields, problems

    def answer(self, fields, script):
        values = dict(fields)
        service = values.get("service", "")
        if service == "unified.trade.micropay":
            self.fees[values.get("out_trade_no", "")] = values.get("total_fee", "")
            reply = [("version", "2.0"), ("charset", "UTF-8"), ("sign_type", "MD5"),
                     ("status", "0"), ("result_code", "0"),
                     ("mch_id", values.get("mch_id", "")),
                     ("nonce_str", secrets.token_hex(16)),
                     ("out_trade_no", values.get("out_trade_no", "")),
                     ("total_fee", values.get("total_fee", "")),
                     ("trade_type", "pay.weixin.micropay"),
                     ("transaction_id", "7551" + secrets.token_hex(8)),
                     ("out_transaction_id", "4200" + secrets.token_hex(8)),
                     ("time_end", "20261216101010"), ("pay_result", "0"),
                     ("openid", "o-test-" + secrets.token_hex(4)), ("bank_type", "CFT")]
        else:
            out_trade_no = values.get("out_trade_no", "")
            reply = [("version", "2.0"), ("charset", "UTF-8"), ("sign_type", "MD5"),
                     ("status", "0"), ("result_code", "0"),
                     ("mch_id", values.get("mch_id", "")),
                     ("nonce_str", secrets.token_hex(16)),
                     ("out_trade_no", out_trade_no),
                     ("trade_state", script.get("trade_state", "SUCCESS")),
                     ("total_fee", self.fees.get(out_trade_no, "100")),
                     ("trade_type", "pay.alipay.micropay"),
                     ("transaction_id", "7551" + secrets.token_hex(8)),
                     ("out_transaction_id", "2026" + secrets.token_hex(8)),
                     ("time_end", "20261216101515"), ("openid", "o-test")]
        overrides = script.get("fields", {})
        reply = [(name, overrides.get(name, value)) for name, value in reply]
        reply += [(name, value) for name, value in overrides.items()
                  if name not in dict(reply)]
        reply = [(name, value) for name, value in reply if name not in script.get("omit", [])]
        sign = signature(reply, self.key)
        if script.get("bad_sign"):
            sign = signature(reply, self.key + "x")
        if "sign" not in script.get("omit", []):
            reply.append(("sign", sign))
        # Changes made after signing: a reply tampered with on the way.
        tampered = script.get("after_sign", {})
        reply = [(name, tampered.get(name, value)) for name, value in reply]
        xml = "<xml>" + "".join("<%s>%s</%s>" % (n, cdata(v), n) for n, v in reply) + "</xml>"
        return xml.encode("utf-8")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def reply(self, code, body, content_type="text/xml; charset=UTF-8"):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        gateway = self.server.gateway
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/control/script":
            with gateway.lock:
                gateway.script = json.loads(body.decode("utf-8") or "{}")
            return self.reply(200, b"{}", "application/json")
        if self.path == "/control/reset":
            with gateway.lock:
                gateway.script = {}
                gateway.requests = []
                gateway.fees = {}
            return self.reply(200, b"{}", "application/json")
        if self.path == "/control/requests":
            with gateway.lock:
                data = json.dumps(gateway.requests, ensure_ascii=False).encode("utf-8")
            return self.reply(200, data, "application/json")
        if self.path != "/pay/gateway":
            return self.reply(404, b"not found", "text/plain")
        fields, problems = gateway.check(self.headers.get("Content-Type", ""), body)
        with gateway.lock:
            gateway.requests.append({"fields": fields, "problems": problems})
            script = dict(gateway.script)
        if script.get("delay"):
            time.sleep(float(script["delay"]))
        if problems:
            return self.reply(400, ("bad request: " + "; ".join(problems)).encode("utf-8"),
                              "text/plain; charset=UTF-8")
        if script.get("raw") is not None:
            return self.reply(int(script.get("status_code", 200)), script["raw"].encode("utf-8"))
        self.reply(int(script.get("status_code", 200)), gateway.answer(fields, script))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def finish_request(self, request, client_address):
        # The handshake runs in the connection's own thread, so a client that gives up on the
        # certificate does not hold up the others.
        request = self.context.wrap_socket(request, server_side=True)
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--key")
    parser.add_argument("--make-only", action="store_true", help="make the certificates and end")
    arguments = parser.parse_args()
    make_certificates(arguments.dir)
    if arguments.make_only:
        return
    server = Server(("127.0.0.1", 0), Handler)
    server.gateway = Gateway(arguments.key)
    server.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    server.context.load_cert_chain(os.path.join(arguments.dir, "server.pem"),
                                   os.path.join(arguments.dir, "server.key"))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
