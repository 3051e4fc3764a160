"""The README's two commands in either order, on a display without a window manager that stands for
a desktop: `make run` (scripts/run-client.sh) gives the client the desktop's window handling, the
tests' world (scripts/wine-env.sh) its own, whatever made the tests' prefix and whatever still runs
in it. Which handling a window got is read off the X server: Wine keeps a window it leaves to a
window manager an ordinary X window, and one it handles itself override-redirect.
Runs in a tree of its own (the suite's programs linked in), so the suite's world is not touched.
Usage: check_wine_worlds.py SUITE_BUILD_DIR
       check_wine_worlds.py --handling DISPLAY   (prints how the composer on DISPLAY is handled)"""
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.realpath(os.path.join(HERE, "..", "..", "scripts"))
COMPOSER = b"Pellinor SMTP Client v7.2.2"  # the composer's caption, which /s opens
WAIT_S = 90


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def composer_handling(display):
    """'desktop' or 'own' for the composer shown on the display, None while it shows none."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display.encode())
    if not d:
        return None
    try:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        x.XQueryTree(d, x.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent),
                     ctypes.byref(children), ctypes.byref(count))
        for i in range(count.value):
            attributes = XWindowAttributes()
            name = ctypes.c_char_p()
            if (x.XGetWindowAttributes(d, children[i], ctypes.byref(attributes)) and attributes.map_state == 2
                    and x.XFetchName(d, children[i], ctypes.byref(name)) and name.value == COMPOSER):
                return "own" if attributes.override_redirect else "desktop"
        return None
    finally:
        x.XCloseDisplay(d)


def wait_for_composer(display):
    deadline = time.time() + WAIT_S
    while time.time() < deadline:
        handling = composer_handling(display)
        if handling:
            return handling
        time.sleep(0.5)
    return "no composer within %d s" % WAIT_S


def start_display():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        return xvfb, ":" + f.readline().strip()


def bash(script, env, timeout=300):
    done = subprocess.run(["bash", "-c", script], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          stdin=subprocess.DEVNULL, timeout=timeout)
    return done.stdout.decode(errors="replace").strip()


def main(suite_build):
    tree = tempfile.mkdtemp(prefix="wine-worlds.", dir=suite_build)
    os.symlink(os.path.join(os.path.realpath(suite_build), "src"), os.path.join(tree, "src"))
    client = os.path.join(tree, "src", "KVClient", "Tolvane.exe")
    # As a user's shell has it: none of the suite's own world.
    env = {k: v for k, v in os.environ.items()
           if k not in ("WINEPREFIX", "TOLVANE_TEST_WORLD", "DISPLAY", "LANG", "LC_ALL", "LOCPATH")}
    xvfb, desktop = start_display()
    on_desktop = dict(env, DISPLAY=desktop)
    source = "source %s/wine-env.sh %s" % (SCRIPTS, tree)
    failures = []

    def expect(what, found, wanted):
        print("%s: %s" % (what, found), flush=True)
        if found != wanted:
            failures.append("%s: %s, not %s" % (what, found, wanted))

    def make_run(what):
        if composer_handling(desktop):
            failures.append("%s: a composer was on the desktop before it" % what)
            return
        run = subprocess.Popen(["bash", os.path.join(SCRIPTS, "run-client.sh"), tree, "/s"], env=on_desktop,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        expect(what, wait_for_composer(desktop), "desktop")
        bash(source + " run; wineserver -k; wineserver -w", env)
        run.wait(timeout=60)

    def tests_world(what):
        expect(what,
               bash(source + "; wine_env_up >/dev/null; HOME=$WINE_HOME wine %s /s >/dev/null 2>&1 </dev/null & "
                    "/usr/bin/python3 %s --handling $DISPLAY; wine_env_down" % (client, os.path.abspath(__file__)),
                    env),
               "own")

    try:
        tests_world("the tests' world, first")
        make_run("make run on the desktop, after the tests' world")
        # A tests' prefix that Wine made with its own defaults for a desktop and saved (as make run
        # of an older checkout did), with that client still running in it.
        shutil.rmtree(os.path.join(tree, "wine", "prefix"))
        bash(source + "; wine_locale_up; HOME=$WINE_HOME wine wineboot >/dev/null 2>&1; wineserver -w; "
             "HOME=$WINE_HOME setsid wine %s /s >/dev/null 2>&1 </dev/null &" % client, on_desktop)
        expect("a client Wine runs with its defaults in the tests' prefix", wait_for_composer(desktop), "desktop")
        tests_world("the tests' world, after make run and over that prefix")
        expect("the client left running in the tests' prefix", composer_handling(desktop), None)
        make_run("make run on the desktop, again")
    finally:
        for world in ("", " run"):
            bash(source + world + "; wineserver -k; wineserver -w", env)
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(tree, ignore_errors=True)
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1] == "--handling":
        print(wait_for_composer(sys.argv[2]))
        sys.exit(0)
    sys.exit(main(sys.argv[1]))
