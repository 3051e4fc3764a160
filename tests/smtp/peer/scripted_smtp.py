"""SMTP servers with replies a real mail server does not give, one listener per scenario on a
port of 127.0.0.1 that the system picks. Writes "scenario port" lines to DIR/scripted.ports once
every listener is up; runs until it is killed.

  ehlo500         500 to EHLO, then a normal dialogue after HELO
  ehlo500helo500  500 to EHLO and to HELO
  data250         250 where 354 is due after DATA
  dropdata        354, then the connection drops after the first bytes of the message
  silent          accepts and never says a word
  quitclose       accepts the message, then closes without answering QUIT
  injection       answers STARTTLS with "220" and a "250" in the same plain-text packet, then TLS
  longreply       greets with a line longer than the client's reply buffer
  longtls         offers STARTTLS, then answers EHLO through TLS with an over-long line
  starttls454     offers STARTTLS and AUTH LOGIN, refuses STARTTLS, takes AUTH and the message
  loginonly       offers AUTH LOGIN without STARTTLS, takes AUTH and the message
  tls11           offers STARTTLS and speaks TLS 1.0 and 1.1 only
  auth334         offers AUTH CRAM-MD5 (AUTH LOGIN to an EHLO name starting with "login") and
                  answers every AUTH step with another 334, up to 500 times
  manylines       answers EHLO with 100,000 "250-" lines before its last line
  rcpt550         refuses every recipient with 550; for a local part starting with "hold-" it first
                  writes DIR/<local part>.held and answers only once DIR/<local part>.go exists
                  (at most 120 s), so a test decides when that failure reaches the client
  holddata        takes messages; for a recipient whose local part starts with "hold-" it writes
                  DIR/<local part>.held once the first line of the data has come and reads on only
                  once DIR/<local part>.go exists (at most 120 s). A message it takes whole is
                  written to DIR/<local part>.eml as received (dot-stuffing undone), and its Subject
                  as Python's email parser reads it to DIR/<local part>.subject, before its "250"
  holdend         the same, holding after the end of the data instead, before its "250"
  holdrcpt        the same, holding at the RCPT instead, before its "250"
  closeatonce     closes each connection before any greeting; DIR/closeatonce.count holds how
                  many connections it took since it started
  neverasked      the same, for a test that expects no connection at all (its own count, so a
                  test running beside it does not change it)
  closeatonce2    the same as closeatonce with its own count, for the real client's runs, which
                  may run beside the session tests that use closeatonce
  mail530         answers MAIL with "530 5.7.0 Authentication required"
  mail421         answers MAIL with "421 shutting down" and closes
  maildrop        closes the connection when MAIL comes, without a reply
  mail550late     answers MAIL with 550 after a second
  rcpt421         takes MAIL, answers RCPT with "421 closing" and closes
  slowdata        takes each message a second after its data; once it has said so, it appends the
                  message's Subject line to DIR/slowdata.accepted
  failonce        while DIR/failonce.arm exists, greets the next connection with "421" and removes
                  the file; otherwise takes each message and appends its Subject line to
                  DIR/failonce.accepted
A client whose EHLO or HELO name starts with "count-" is counted by that name, whatever the
scenario: DIR/<name>.count holds how many connections greeted with it, so tests that run at the
same time against the same scenario do not change each other's counts.
"""
import email
import email.policy
import glob
import os
import socket
import socketserver
import ssl
import time
import warnings
import sys
import threading

DIR = sys.argv[1]
warnings.simplefilter("ignore", DeprecationWarning)  # TLS 1.0 and 1.1 are wanted here


class Dialogue(socketserver.StreamRequestHandler):
    scenario = ""

    def send(self, text):
        self.wfile.write(text.encode("ascii"))
        self.wfile.flush()

    def line(self):
        got = self.rfile.readline()
        if not got:
            raise ConnectionError("closed")
        return got.decode("latin-1").rstrip("\r\n")

    def data(self, drop=False):
        subject = ""
        while True:
            got = self.rfile.readline()
            if not got:
                raise ConnectionError("closed")
            if drop:
                self.request.shutdown(socket.SHUT_RDWR)
                raise ConnectionError("dropped")
            if got == b".\r\n":
                return subject
            if not subject and got.startswith(b"Subject:"):
                subject = got.decode("latin-1").rstrip("\r\n")

    def closing(self, reply):
        self.send(reply)
        self.request.shutdown(socket.SHUT_RDWR)
        raise ConnectionError("closing")

    def take(self, hold_first, rcpt):
        """Reads a message's data to its end and keeps it (see holddata)."""
        lines = []
        while True:
            got = self.rfile.readline()
            if not got:
                raise ConnectionError("closed")
            if hold_first:
                hold_first = False
                self.hold(rcpt)
            if got == b".\r\n":
                break
            lines.append(got[1:] if got.startswith(b".") else got)
        message = b"".join(lines)
        local = rcpt.partition("<")[2].partition("@")[0]
        if local.startswith("hold-") and all(c.isalnum() or c in "-_" for c in local):
            subject = email.message_from_bytes(message, policy=email.policy.compat32).get("Subject", "")
            for suffix, content in ((".eml", message), (".subject", subject.encode("latin-1"))):
                with open(os.path.join(DIR, local + suffix + ".tmp"), "wb") as f:
                    f.write(content)
                os.replace(os.path.join(DIR, local + suffix + ".tmp"), os.path.join(DIR, local + suffix))

    def hold(self, command):
        local = command.partition("<")[2].partition("@")[0]
        if not local.startswith("hold-") or not all(c.isalnum() or c in "-_" for c in local):
            return
        held = os.path.join(DIR, local + ".held")
        go = os.path.join(DIR, local + ".go")
        open(held, "w").close()
        deadline = time.monotonic() + 120
        while not os.path.exists(go) and time.monotonic() < deadline:
            time.sleep(0.05)
        for name in (held, go):
            try:
                os.remove(name)
            except OSError:
                pass

    def handle(self):
        try:
            self.run()
        except (ConnectionError, OSError, ssl.SSLError):
            pass

    def run(self):
        s = self.scenario
        if s in COUNTED:
            count_connection(s)
            return
        if s == "failonce" and take_arm(s):
            self.closing("421 scripted not available now\r\n")
        if s == "silent":
            while self.rfile.read(1):
                pass
            return
        if s == "longreply":
            self.send("220 " + "x" * 20000 + "\r\n")
            while self.rfile.read(1):
                pass
            return
        self.send("220 scripted ESMTP\r\n")
        tls = False
        helo_refused = False
        rcpt = ""
        while True:
            command = self.line()
            verb = command[:4].upper()
            if verb in ("EHLO", "HELO"):
                count_name(command)
            if verb == "EHLO":
                if s.startswith("ehlo500"):
                    self.send("500 EHLO not understood\r\n")
                elif s in ("injection", "longtls", "tls11") and not tls:
                    self.send("250-scripted\r\n250 STARTTLS\r\n")
                elif s == "longtls":
                    self.send("250-" + "x" * 20000 + "\r\n250 ok\r\n")
                elif s == "starttls454":
                    self.send("250-scripted\r\n250-AUTH LOGIN\r\n250 STARTTLS\r\n")
                elif s == "loginonly":
                    self.send("250-scripted\r\n250 AUTH LOGIN\r\n")
                elif s == "auth334":
                    login = command[5:].lower().startswith("login")
                    self.send("250-scripted\r\n250 AUTH %s\r\n" % ("LOGIN" if login else "CRAM-MD5"))
                elif s == "manylines":
                    self.send("250-scripted\r\n" * 100000 + "250 ok\r\n")
                else:
                    self.send("250 scripted\r\n")
            elif verb == "HELO":
                if s == "ehlo500helo500" and not helo_refused:
                    helo_refused = True
                    self.send("500 HELO not understood either\r\n")
                else:
                    self.send("250 scripted\r\n")
            elif verb == "STAR" and s == "starttls454":
                self.send("454 TLS not available now\r\n")
            elif verb == "AUTH" and s in ("starttls454", "loginonly"):
                self.send("334 VXNlcm5hbWU6\r\n")
                self.line()
                self.send("334 UGFzc3dvcmQ6\r\n")
                self.line()
                self.send("235 ok\r\n")
            elif verb == "AUTH" and s == "auth334":
                for _ in range(500):
                    self.send("334 PDE+\r\n")
                    self.line()
                self.send("535 enough\r\n")
            elif verb == "STAR" and s in ("injection", "longtls", "tls11"):
                self.send("220 go ahead\r\n250 injected before TLS\r\n" if s == "injection" else "220 go ahead\r\n")
                context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
                if s == "tls11":
                    context.minimum_version = ssl.TLSVersion.TLSv1
                    context.maximum_version = ssl.TLSVersion.TLSv1_1
                    context.set_ciphers("DEFAULT:@SECLEVEL=0")
                context.load_cert_chain(DIR + "/server.crt", DIR + "/server.key")
                self.request = context.wrap_socket(self.request, server_side=True)
                self.rfile = self.request.makefile("rb")
                self.wfile = self.request.makefile("wb")
                tls = True
            elif verb == "MAIL" and s == "mail530":
                self.send("530 5.7.0 Authentication required\r\n")
            elif verb == "MAIL" and s == "mail421":
                self.closing("421 shutting down\r\n")
            elif verb == "MAIL" and s == "maildrop":
                self.request.shutdown(socket.SHUT_RDWR)
                return
            elif verb == "MAIL" and s == "mail550late":
                time.sleep(1)
                self.send("550 sender refused\r\n")
            elif verb == "RCPT" and s == "rcpt421":
                self.closing("421 closing\r\n")
            elif verb == "RCPT" and s == "rcpt550":
                self.hold(command)
                self.send("550 recipient refused\r\n")
            elif verb in ("MAIL", "RCPT"):
                if verb == "RCPT" and s == "holdrcpt":
                    self.hold(command)
                if verb == "RCPT":
                    rcpt = command
                self.send("250 ok\r\n")
            elif verb == "DATA":
                if s == "data250":
                    self.send("250 ok\r\n")
                    continue
                self.send("354 go on\r\n")
                if s in ("holddata", "holdend", "holdrcpt"):
                    self.take(s == "holddata", rcpt)
                    if s == "holdend":
                        self.hold(rcpt)
                    self.send("250 accepted\r\n")
                    continue
                subject = self.data(drop=(s == "dropdata"))
                if s == "slowdata":
                    time.sleep(1)
                self.send("250 accepted\r\n")
                if s in ("slowdata", "failonce"):
                    record_accepted(s, subject)
            elif verb == "QUIT":
                if s == "quitclose":
                    return
                self.send("221 bye\r\n")
                return
            else:
                self.send("500 what\r\n")


COUNTED = ("closeatonce", "neverasked", "closeatonce2")
counts = dict.fromkeys(COUNTED, 0)
counts_lock = threading.Lock()


def count_name(command):
    name = command[5:].strip()
    if not name.startswith("count-") or not all(c.isalnum() or c in "-." for c in name):
        return
    with counts_lock:
        counts[name] = counts.get(name, 0) + 1
        write_count(name)


def take_arm(scenario):
    try:
        os.remove(DIR + "/" + scenario + ".arm")
        return True
    except OSError:
        return False


def record_accepted(scenario, subject):
    with counts_lock:
        with open(DIR + "/" + scenario + ".accepted", "a") as f:
            f.write(subject + "\n")


def write_count(scenario):
    with open(DIR + "/" + scenario + ".count.tmp", "w") as f:
        f.write("%d\n" % counts[scenario])
    os.replace(DIR + "/" + scenario + ".count.tmp", DIR + "/" + scenario + ".count")


def count_connection(scenario):
    # Written before the connection closes, so a client that has seen the close reads its count.
    with counts_lock:
        counts[scenario] += 1
        write_count(scenario)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    names = ["ehlo500", "ehlo500helo500", "data250", "dropdata", "silent", "quitclose", "injection",
             "longreply", "longtls", "starttls454", "loginonly", "tls11", "auth334", "manylines", "rcpt550",
             "holddata", "holdend", "holdrcpt", "closeatonce", "neverasked", "closeatonce2", "mail530", "mail421", "maildrop",
             "mail550late", "rcpt421", "slowdata", "failonce"]
    for name in COUNTED:
        write_count(name)  # a count left by an earlier run would mislead
    # Nor should what an earlier run took, counted by name or armed (the folder stays between runs).
    for left in glob.glob(DIR + "/count-*.count") + glob.glob(DIR + "/*.accepted") + [DIR + "/failonce.arm"]:
        try:
            os.remove(left)
        except OSError:
            pass
    lines = []
    for name in names:
        handler = type("Dialogue_" + name, (Dialogue,), {"scenario": name})
        server = Server(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        lines.append("%s %d\n" % (name, server.server_address[1]))
    with open(DIR + "/scripted.ports.tmp", "w") as f:
        f.writelines(lines)
    os.replace(DIR + "/scripted.ports.tmp", DIR + "/scripted.ports")
    threading.Event().wait()


main()
