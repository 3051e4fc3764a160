"""Lends port 465 to the tests one at a time: a test connects to DIR/port465.port's port and sends
"up"; once exim runs with TLS on connect on port 465 (exim_up.sh waits while another run holds the
port) the answer is "ok" (or "failed"); exim stops when that connection closes. So the port is held
only while a test needs it, also across test runs of other trees on this machine."""
import os
import signal
import socket
import subprocess
import sys
import threading

DIR = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
lock = threading.Lock()


def run(script):
    return subprocess.run(["bash", os.path.join(HERE, script), DIR, "implicit"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def lend(conn):
    with conn, lock:
        try:
            if conn.makefile("rb").readline().strip() != b"up":
                return
            ok = run("exim_up.sh")
            conn.sendall(b"ok\n" if ok else b"failed\n")
            if ok:
                while conn.recv(64):
                    pass
        except OSError:
            pass
        finally:
            run("exim_down.sh")


def stop(*_):
    run("exim_down.sh")
    os._exit(0)


signal.signal(signal.SIGTERM, stop)
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
with open(DIR + "/port465.port.tmp", "w") as f:
    f.write("%d\n" % server.getsockname()[1])
os.replace(DIR + "/port465.port.tmp", DIR + "/port465.port")
while True:
    c, _ = server.accept()
    threading.Thread(target=lend, args=(c,), daemon=True).start()
