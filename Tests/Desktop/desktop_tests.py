#!/usr/bin/env python3
"""The desktop tier: the built draftwerk program under Xvfb and a window manager (openbox, fluxbox on a
small screen and at scale 2, and i3, which tiles), driven by real X input.

Every scenario starts the program as a user does, acts through xdotool and waits on what X reports
(windows mapped, geometry settled, alerts shown and gone, files written), never on bare sleeps.
Saved drawings are read back with dump_drawing, which uses the program's own reader. A failing
scenario leaves a screenshot and the program's standard error under the output folder.
"""

import argparse
import ctypes
import itertools
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

# Screens and their window managers, and the scale the program runs at there (QT_SCALE_FACTOR). A
# scenario runs on the first, on the openbox ones, on all at scale 1, or on those its mark names (see
# runs_on); i3 keeps the sizes of the windows it tiles, and fluxbox at scale 2 once made every window
# 65534 pixels square.
SCREENS = [(1600, 1000, "openbox"), (1920, 1080, "openbox"), (1366, 768, "fluxbox"), (1920, 1080, "i3"),
           (2560, 1600, "fluxbox", 2)]
# Window managers that keep their own sizes and places for the windows they manage, and those that
# leave them to the program. A scenario marked with a set runs on the screens at scale 1 of those window
# managers; "scaled" in the set names the screens at another scale, which run nothing else.
TILING = {"i3"}
FLOATING = {"openbox", "fluxbox"}
# A private configuration for i3: no bar, focus by click alone as on the other screens, a window that
# asks for the keyboard gets it (the program's own requests, the tier's _NET_ACTIVE_WINDOW), and floating
# windows (palettes, dialogs) at the sizes they ask for.
I3_CONFIG = """# i3 config file (v4)
font pango:DejaVu Sans 8
focus_follows_mouse no
focus_on_window_activation focus
floating_minimum_size -1 x -1
"""
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class Failure(Exception):
    pass


def end_with_parent():
    """Run in each child before it starts: the child gets SIGTERM when the driver dies, however it dies."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def check(condition, message):
    if not condition:
        raise Failure(message)


def cores():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def load_factor():
    """How many times its own time a step may take now: the machine's load (the last minute's average
    of runnable threads) over its cores, at least 1. Other builds and tests share the machine."""
    try:
        return max(1.0, os.getloadavg()[0] / cores())
    except OSError:
        return 1.0


# Left to a scenario when a wait gives up at its limit, so that the wait says what it waited for.
LIMIT_MARGIN = 2.0


def allowed(seconds, waited=0.0):
    """The time a wait of `seconds` on a free machine may take now: grown with the load, but never past
    the scenario's own limit (the alarm that stops it), counted from `waited` seconds into the wait."""
    grown = seconds * load_factor()
    left, _ = signal.getitimer(signal.ITIMER_REAL)
    if left > 0:
        grown = min(grown, waited + left - LIMIT_MARGIN)
    return max(grown, 0.0)


def allowance_said(seconds, waited):
    """How a failed wait of `seconds` tells the time it had."""
    left, _ = signal.getitimer(signal.ITIMER_REAL)
    limit = "; the scenario's limit was near" if 0 < left < seconds * load_factor() - waited + LIMIT_MARGIN else ""
    return f"{seconds:g} s at load {load_factor():.1f} of the cores{limit}"


def scaled(seconds):
    """A timeout for a tool or process, grown with the load as a wait is."""
    return max(seconds, allowed(seconds))


# What a probe meets when a window does not answer for a moment (unmapped while the window manager
# reparents or the program hides its palettes, or X slow to reply): None or a half answer where a
# geometry or property was read. Inside a wait that is "not yet"; a program that ended is not.
NOT_ANSWERING = (TypeError, AttributeError, IndexError, KeyError, ValueError, subprocess.TimeoutExpired)


def until_it_holds(look, timeout=5.0):
    """Runs look(), a check of what the screen shows, until it passes: a window that a busy machine
    keeps from painting for a moment passes once it has painted, one that never does fails with the
    last look's Failure."""
    last = []

    def attempt():
        try:
            look()
            return True
        except Failure as failed:
            last[:] = [failed]
            return False
    try:
        wait_for("the screen to show it", attempt, timeout, interval=0.25)
    except Failure:
        if last:
            raise last[0]
        raise


def wait_for(what, probe, timeout=10.0, interval=0.05):
    """Polls probe() until it returns something true; that value, or Failure naming `what`. The time
    allowed grows with the machine's load (see allowed); a probe that fails on a window not answering
    is asked again."""
    start = time.monotonic()
    error = None
    while True:
        try:
            value, error = probe(), None
        except NOT_ANSWERING as failed:
            value, error = None, failed
        if value:
            return value
        waited = time.monotonic() - start
        if waited > allowed(timeout, waited):
            raise Failure(f"timed out after {waited:.1f} s ({allowance_said(timeout, waited)}) waiting for {what}"
                          + (f"; the last probe failed: {error!r}" if error else ""))
        time.sleep(interval)


# --- Screenshots -------------------------------------------------------------------------------------


class Image:
    """A screenshot: the screen's memory in xwd's format."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header, self.width, self.height = fields[0], fields[4], fields[5]
        self.lsb_first = fields[7] == 0
        self.pixel_bytes, self.stride, colours = fields[11] // 8, fields[12], fields[19]
        self.offset = header + colours * 12
        self.data = data

    def rgb(self, x, y):
        o = self.offset + y * self.stride + x * self.pixel_bytes
        b, g, r = self.data[o], self.data[o + 1], self.data[o + 2]
        return (r, g, b) if self.lsb_first else (b, g, r)

    def luminance(self, x, y):
        r, g, b = self.rgb(x, y)
        return (r * 30 + g * 59 + b * 11) // 100

    def save_png(self, path):
        rows = []
        n = self.pixel_bytes
        for y in range(self.height):
            start = self.offset + y * self.stride
            line = self.data[start:start + self.width * n]
            rgb = bytearray(self.width * 3)
            first, last = (2, 0) if self.lsb_first else (0, 2)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[first::n], line[1::n], line[last::n]
            rows.append(b"\0" + bytes(rgb))

        write_png(path, self.width, self.height, rows)


def write_png(path, width, height, rows):
    """An 8-bit RGB PNG of rows, each a filter byte (0) and its pixels' bytes."""

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


# --- The X session -----------------------------------------------------------------------------------


class Desktop:
    """A private Xvfb screen with its window manager, and the X tools pointed at it."""

    def __init__(self, width, height, folder, wm="openbox", scale=1):
        self.width, self.height, self.wm, self.scale = width, height, wm, scale
        self.folder = folder
        self.processes = []
        read_end, write_end = os.pipe()
        # -displayfd: the server takes the first free display number and writes it back. -fbdir: the
        # screen's memory is a file in xwd's format, read for screenshots (GetImage on the root window
        # can miss what a window shows). -r: no key autorepeat, so that a typist descheduled between a
        # key's press and its release on a busy machine does not type the key twice.
        self.framebuffer = os.path.join(folder, "Xvfb_screen0")
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset", "-r", "-fbdir", folder], pass_fds=(write_end,), preexec_fn=end_with_parent,
            stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(folder, "xvfb.log"), "wb"))
        self.processes.append(xvfb)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            deadline = time.monotonic() + scaled(20)
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                piece = pipe.read(1)
                if not piece:
                    break
                number += piece
        check(number.strip().isdigit(), "Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display,
                    "HOME": folder, "LC_ALL": "C.UTF-8"}
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.env["XDG_CONFIG_HOME"] = os.path.join(folder, "wm-config")
        if wm == "fluxbox":
            # No wallpaper: fluxbox's setter would tell in a window of its own that it has no tool to set one.
            tools = os.path.join(folder, "wm-bin")
            os.mkdir(tools)
            with open(os.path.join(tools, "fbsetbg"), "w") as setter:
                setter.write("#!/bin/sh\nexit 0\n")
            os.chmod(os.path.join(tools, "fbsetbg"), 0o755)
            self.env["PATH"] = tools + os.pathsep + self.env["PATH"]
        command = ["openbox", "--sm-disable"] if wm == "openbox" else [wm]
        if wm == "i3":
            config = os.path.join(folder, "i3.config")
            with open(config, "w") as f:
                f.write(I3_CONFIG)
            command = ["i3", "-c", config]
        self.processes.append(subprocess.Popen(
            command, env=self.env, preexec_fn=end_with_parent, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(folder, wm + ".log"), "wb")))
        wait_for(wm, lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 20)
        check(not self.keys_repeat(), f"the X server repeats held keys under {wm}")

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(scaled(5))
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def x(self, *args, check_rc=False):
        r = subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           timeout=scaled(20))
        if check_rc and r.returncode != 0:
            raise Failure(f"{' '.join(args)} failed: {r.stderr.strip()}")
        return r.stdout

    def keys_repeat(self):
        """Whether the server repeats a held key (its global autorepeat switch)."""

        class KeyboardState(ctypes.Structure):
            _fields_ = [("key_click_percent", ctypes.c_int), ("bell_percent", ctypes.c_int),
                        ("bell_pitch", ctypes.c_uint), ("bell_duration", ctypes.c_uint),
                        ("led_mask", ctypes.c_ulong), ("global_auto_repeat", ctypes.c_int),
                        ("auto_repeats", ctypes.c_char * 32)]

        xlib = ctypes.CDLL("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xlib.XGetKeyboardControl.argtypes = [ctypes.c_void_p, ctypes.POINTER(KeyboardState)]
        display = xlib.XOpenDisplay(self.display.encode())
        check(display, f"no connection to {self.display}")
        state = KeyboardState()
        xlib.XGetKeyboardControl(display, ctypes.byref(state))
        xlib.XCloseDisplay(display)
        return state.global_auto_repeat != 0

    # Input: real X events through the XTEST extension.
    def key(self, *keys):
        self.x("xdotool", "key", "--clearmodifiers", *keys, check_rc=True)

    def type(self, text):
        self.x("xdotool", "type", "--delay", "15", text, check_rc=True)

    def move(self, x, y):
        # --sync waits for the pointer to move, so it would wait its whole timeout when it is there already.
        where = self.x("xdotool", "getmouselocation", "--shell", check_rc=True)
        at = dict(line.split("=", 1) for line in where.split())
        sync = ["--sync"] if (int(at["X"]), int(at["Y"])) != (x, y) else []
        self.x("xdotool", "mousemove", *sync, str(x), str(y), check_rc=True)

    def click(self, x, y):
        self.move(x, y)
        self.x("xdotool", "click", "1", check_rc=True)

    def right_click(self, x, y):
        self.move(x, y)
        self.x("xdotool", "click", "3", check_rc=True)

    def screenshot(self):
        with open(self.framebuffer, "rb") as f:
            return Image(f.read())

    # Windows.
    def clients(self):
        """The windows the window manager manages, in mapping order."""
        out = self.x("xprop", "-root", "_NET_CLIENT_LIST")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def props(self, window):
        out = self.x("xprop", "-id", hex(window), "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "WM_NAME",
                     "_NET_FRAME_EXTENTS", "_NET_WM_STATE", "WM_TRANSIENT_FOR")
        pid = re.search(r"_NET_WM_PID\(CARDINAL\) = (\d+)", out)
        name = re.search(r'WM_NAME\(\w+\) = "(.*)"', out)
        extents = re.search(r"_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+)", out)
        state = re.search(r"_NET_WM_STATE\(ATOM\) = (.*)", out)
        return {"pid": int(pid.group(1)) if pid else None,
                "dialog": "_NET_WM_WINDOW_TYPE_DIALOG" in out,
                "utility": "_NET_WM_WINDOW_TYPE_UTILITY" in out,
                "state": state.group(1) if state else "",
                "transient": "WM_TRANSIENT_FOR(WINDOW): window id" in out,
                "title": name.group(1) if name else "",
                "extents": tuple(int(v) for v in extents.groups()) if extents else None}

    def geometry(self, window):
        """(x, y, width, height) of the window's inside on the root, or None when it is not viewable."""
        out = self.x("xwininfo", "-id", hex(window))
        if "IsViewable" not in out:
            return None
        values = [int(re.search(pattern + r":\s+(-?\d+)", out).group(1))
                  for pattern in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        return tuple(values)

    def shown(self, window, what="the window"):
        """The geometry of a window that should be shown, asked again while it does not answer for a
        moment; Failure when it stays unshown."""
        return wait_for(f"{what} {hex(window)} to be shown", lambda: self.geometry(window), 5)

    def popups(self):
        """Mapped override-redirect windows of a program: open menus and their like (a window manager's
        own, such as fluxbox's frames and toolbar, carry no process id)."""
        found = []
        tree = self.x("xwininfo", "-root", "-children")
        for match in re.finditer(r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s", tree, re.M):
            window = int(match.group(1), 16)
            width, height, x, y = (int(v) for v in match.groups()[1:])
            if width < 4 or height < 4 or x < 0 or y < 0:
                continue
            info = self.x("xwininfo", "-id", hex(window))
            if ("Override Redirect State: yes" in info and "IsViewable" in info
                    and "_NET_WM_PID(CARDINAL)" in self.x("xprop", "-id", hex(window), "_NET_WM_PID")):
                found.append((window, (x, y, width, height)))
        return found

    def stacking(self):
        """The managed windows from the bottom to the top, as the window manager stacks them."""
        out = self.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def active(self):
        m = re.search(r"window id # (0x[0-9a-f]+)", self.x("xprop", "-root", "_NET_ACTIVE_WINDOW"))
        return int(m.group(1), 16) if m else None


# --- The program ---------------------------------------------------------------------------------


class Program:
    """One run of draftwerk with a private home, configuration and runtime folder."""

    def __init__(self, tier, name, args=(), executable=None, title_block_on_new=False, again=None, extra_env=None,
                 splash=False):
        """again: an earlier run whose home (and so preferences) this run takes over. splash: the start-up
        splash is shown (its switch is otherwise off, so that no scenario waits for it)."""
        self.tier, self.desk = tier, tier.desk
        self.folder = tempfile.mkdtemp(prefix=name + "-", dir=tier.scratch)
        home = os.path.join(again.folder, "home") if again else os.path.join(self.folder, "home")
        runtime = os.path.join(self.folder, "runtime")
        if not again:
            os.mkdir(home)
        if not again:
            # The general preferences' first 76 bytes at their defaults but for two: byte 0, New opens
            # no title-block dialog (unless asked for), and byte 75, the splash; the rest of the block
            # keeps its defaults.
            head = [1 if title_block_on_new else 0, 0, 0, 1] + [0] * 71 + [1 if splash else 0]
            os.makedirs(os.path.join(home, ".config"))
            with open(os.path.join(home, ".config", "com.quarnwell.draftwerk.conf"), "w") as f:
                f.write("[General]\ngeneralv2=@ByteArray(" + "".join("\\x%x" % b for b in head) + ")\n")
        os.mkdir(runtime, 0o700)
        env = dict(self.desk.env)
        env.update({"HOME": home, "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                    "XDG_DATA_HOME": os.path.join(home, ".local/share"),
                    "XDG_CACHE_HOME": os.path.join(home, ".cache"), "QT_QPA_PLATFORM": "xcb", "TMPDIR": runtime})
        if self.desk.scale != 1:
            env["QT_SCALE_FACTOR"] = str(self.desk.scale)
        self.menu_log = os.path.join(self.folder, "menu.log")
        env["DRAFTWERK_MENU_LOG"] = self.menu_log
        env.update(extra_env or {})
        self.env = env
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        self.stderr_file = open(self.stderr_path, "wb")
        self.stdout_path = os.path.join(self.folder, "stdout.txt")
        self.stdout_file = open(self.stdout_path, "wb")
        self.process = subprocess.Popen([executable or tier.program, *args], env=env, cwd=home,
                                        stdout=self.stdout_file,
                                        stderr=self.stderr_file, preexec_fn=end_with_parent)
        self.pid = self.process.pid
        tier.running.append(self)
        tier.started.append(self)

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def check_alive(self):
        check(self.process.poll() is None, f"the program ended (status {self.process.returncode})")

    def windows(self):
        """[(window, props)] of the program's managed windows."""
        result = []
        for w in self.desk.clients():
            p = self.desk.props(w)
            if p["pid"] == self.pid:
                result.append((w, p))
        return result

    def documents(self):
        return [w for w, p in self.windows() if not p["dialog"] and not p["utility"] and p["title"] != "Draftwerk"]

    def palettes(self):
        """[(window, props)] of the program's floating palettes that are shown."""
        return [(w, p) for w, p in self.windows() if p["utility"] and self.desk.geometry(w)]

    def application_window(self):
        found = [w for w, p in self.windows() if not p["dialog"] and not p["utility"] and p["title"] == "Draftwerk"]
        return found[0] if found else None

    def dialogs(self):
        return [(w, p) for w, p in self.windows() if p["dialog"]]

    def alerts(self):
        # Alerts carry the program's name; file panels carry their prompt.
        return [w for w, p in self.dialogs() if p["title"] == "Draftwerk"]

    def panels(self):
        return [w for w, p in self.dialogs() if p["title"] != "Draftwerk"]

    def cpu_ticks(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def wait_window(self, what, probe, timeout=15.0):
        def poll():
            self.check_alive()
            return probe()
        return wait_for(what, poll, timeout)

    def wait_new_document(self, before, timeout=15.0):
        """The document window that appears beyond `before`, viewable and active."""
        def poll():
            fresh = [w for w in self.documents() if w not in before]
            if fresh and self.desk.geometry(fresh[-1]) and self.desk.active() == fresh[-1]:
                return fresh[-1]
            return None
        return self.wait_window("a new document window", poll, timeout)

    def wait_settled(self, windows, steady=2.0, timeout=15.0, cpu_limit=0.05):
        """Waits until the windows (one or a list) keep their geometry for `steady` seconds while the
        program uses less than cpu_limit of a core; returns the geometry (or the list of them)."""
        several = isinstance(windows, list)
        windows = windows if several else [windows]
        start = time.monotonic()
        last, since, ticks = None, start, self.cpu_ticks()
        while True:
            self.check_alive()
            now = time.monotonic()
            try:
                geometry = [self.desk.geometry(w) for w in windows]
            except NOT_ANSWERING:
                geometry = [None] * len(windows)
            if geometry != last:
                last, since, ticks = geometry, now, self.cpu_ticks()
            elif None not in geometry and now - since >= steady:
                load = (self.cpu_ticks() - ticks) / CLOCK_TICKS / (now - since)
                if load < cpu_limit:
                    return geometry if several else geometry[0]
                since, ticks = now, self.cpu_ticks()
            if now - start > allowed(timeout, now - start):
                raise Failure(f"{len(windows)} window(s) did not settle within {now - start:.1f} s "
                              f"({allowance_said(timeout, now - start)}; last geometry {last}, CPU "
                              f"{(self.cpu_ticks() - ticks) / CLOCK_TICKS / max(now - since, 0.01):.0%})")
            time.sleep(0.1)

    def wait_idle(self, seconds=1.0, timeout=15.0, cpu_limit=0.05):
        first = time.monotonic()
        while True:
            self.check_alive()
            start, ticks = time.monotonic(), self.cpu_ticks()
            time.sleep(seconds)
            now = time.monotonic()
            load = (self.cpu_ticks() - ticks) / CLOCK_TICKS / (now - start)
            if load < cpu_limit:
                return
            if now - first > allowed(timeout, now - first):
                raise Failure(f"the program stayed busy ({load:.0%} of a core) for {now - first:.1f} s "
                              f"({allowance_said(timeout, now - first)})")

    def quit(self, timeout=15.0):
        self.desk.key("ctrl+q")
        try:
            status = self.process.wait(scaled(timeout))
        except subprocess.TimeoutExpired:
            raise Failure("the program did not quit on Ctrl+Q")
        check(status == 0, f"the program quit with status {status}")
        self.tier.running.remove(self)
        self.stdout_file.close()
        self.stderr_file.close()
        # Alerts and panels are the user's; a normal run, failed opens included, says nothing there.
        check(self.stderr() == "", f"standard error of the run: {self.stderr()!r}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stdout_file.close()
        self.stderr_file.close()


# --- Shared steps ------------------------------------------------------------------------------------


def frame_of(desk, window):
    x, y, w, h = desk.shown(window)
    left, right, top, bottom = desk.props(window)["extents"] or (0, 0, 0, 0)
    return x - left, y - top, w + left + right, h + top + bottom


def check_on_screen(desk, window, what):
    x, y, w, h = frame_of(desk, window)
    check(x >= 0 and y >= 0 and x + w <= desk.width and y + h <= desk.height,
          f"{what} at {x},{y} size {w}x{h} with its frame reaches outside the {desk.width}x{desk.height} screen")


def check_drawn(desk, window, what):
    """The window's inside is painted to its edges (Xvfb leaves unpainted parts black) and its bottom strip,
    the status bar, shows something."""

    def look():
        x, y, w, h = desk.shown(window)
        # Only the part on the screen can be seen; a window reaching outside fails check_on_screen.
        w, h = min(w, desk.width - x), min(h, desk.height - y)
        x, y = max(x, 0), max(y, 0)
        shot = desk.screenshot()

        def unpainted(px, py):
            # Black ink is black too: a point counts only where black reaches 8 pixels each way, wider
            # than any line or glyph stroke drawn at a fitted zoom.
            return all(shot.rgb(min(max(px + dx, x), x + w - 1), min(max(py + dy, y), y + h - 1)) == (0, 0, 0)
                       for dx, dy in ((0, 0), (8, 0), (-8, 0), (0, 8), (0, -8)))

        black = sum(1 for i in range(40) for j in range(40)
                    if unpainted(x + i * (w - 1) // 39, y + j * (h - 1) // 39))
        check(black <= 16, f"{what}: {black} of 1600 sample points are unpainted")
        strip = [shot.luminance(px, py) for py in range(y + h - 20, y + h) for px in range(x, x + w, 2)]
        light = sum(1 for v in strip if v > 200) / len(strip)
        ink = sum(1 for v in strip if v < 120)
        check(light > 0.5 and ink > 20, f"{what}: the status bar is not drawn (light {light:.0%}, ink {ink} points)")
    until_it_holds(look)


def menu_titles(desk, window):
    """The menu titles of the window's bar as column ranges of ink on the screen."""
    x, y, w, h = desk.shown(window)
    shot = desk.screenshot()
    rows = []
    for yy in range(y, y + 30):
        inked = [shot.luminance(xx, yy) < 225 for xx in range(x, x + w)]
        if sum(inked) > 0.8 * w:  # the bar's bottom edge
            break
        rows.append(inked)
    columns = [any(r[i] for r in rows) for i in range(w)]
    titles, start, gap = [], None, 0
    for i, inked in enumerate(columns + [False] * 8):
        if inked:
            if start is None:
                start = i
            gap, end = 0, i
        elif start is not None:
            gap += 1
            if gap >= 7:
                # A column or two of ink at an edge is the frame of a window beside it, not a title.
                if end - start >= 2:
                    titles.append((x + start, x + end))
                start = None
    return titles, y + len(rows) // 2


def new_document(program, before=None):
    before = program.documents() if before is None else before
    program.desk.key("ctrl+n")
    return program.wait_new_document(before)


def save_through_panel(program, path, keys="ctrl+shift+s"):
    """Save As with the path typed into the panel's name field; waits for the file and the panel to go."""
    if os.path.exists(path):
        os.remove(path)
    program.desk.key(keys)
    name_in_save_panel(program, path)


def name_in_save_panel(program, path):
    """The Save panel that is opening given the path in its name field; waits for the file and the panel
    to go."""
    desk = program.desk
    panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
    wait_for("the Save panel to take the keys", lambda: desk.active() == panel, 5)
    desk.key("ctrl+a")
    desk.type(path)
    desk.key("Return")
    program.wait_window(f"{path} to be written", lambda: os.path.exists(path) and not program.panels())
    program.wait_idle(0.5)


def open_through_panel(program, path):
    desk = program.desk
    desk.key("ctrl+o")
    panel = program.wait_window("the Open panel", lambda: (program.panels() or [None])[0])
    wait_for("the Open panel to take the keys", lambda: desk.active() == panel, 5)
    desk.key("ctrl+a")
    desk.type(path)
    desk.key("Return")
    program.wait_window("the Open panel to close", lambda: not program.panels())


def open_from_panel_and_save(tier, path, kind, leaf):
    """Starts the program, opens a file of another program through the real Open panel, checks it opened
    without an alert and draws, and saves it through the Save panel as the native drawing leaf."""
    program = Program(tier, kind.lower())
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)
    before = program.documents()
    open_through_panel(program, path)
    window = program.wait_new_document(before)
    program.wait_settled(window, steady=0.5)
    check(not program.alerts(), f"opening the {kind} file raised an alert")
    check_drawn(program.desk, window, f"the opened {kind} drawing")
    saved = os.path.join(tier.scratch, leaf)
    save_through_panel(program, saved)
    return program, window, saved


def dismiss_alert_with_return(program):
    alert = program.wait_window("an alert", lambda: (program.alerts() or [None])[0])
    check(len(program.alerts()) == 1, f"{len(program.alerts())} alerts at once")
    check_on_screen(program.desk, alert, "the alert")
    wait_for("the alert to take the keys", lambda: program.desk.active() == alert, 5)
    program.desk.key("Return")
    program.wait_window("the alert to go on Return", lambda: alert not in program.alerts(), 5)
    return alert


def open_with_one_alert(program, path):
    """Opens the file through the Open panel; the one alert that comes with its drawing closes on Return,
    no other follows, and the drawing stays open. Returns its window."""
    before = program.documents()
    open_through_panel(program, path)
    # The alert comes with the window and may take the keys first.
    opened = program.wait_window("the drawing's window", lambda: next(
        (w for w in program.documents() if w not in before), None))
    dismiss_alert_with_return(program)
    program.wait_idle(1.0)
    check(not program.alerts(), f"another alert followed {os.path.basename(path)}")
    check(opened in program.documents(), f"the drawing of {os.path.basename(path)} did not stay open")
    return opened


def dump(tier, path, *options):
    r = subprocess.run([tier.dump, *options, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       env=dict(os.environ, XDG_CONFIG_HOME=os.path.join(tier.scratch, "dump-config"),
                                XDG_RUNTIME_DIR=tier.scratch, QT_QPA_PLATFORM="offscreen"), timeout=scaled(30))
    check(r.returncode == 0, f"dump_drawing could not read {path}: {r.stderr.strip()}")
    return [line.split() for line in r.stdout.splitlines()]


def lines_of(elements):
    return [tuple(float(v) for v in e[1:]) for e in elements if e[0] == "line"]


def draw_clicked_line(program, window, a, b):
    """A line by two clicks at window points (fractions of the window's inside)."""
    x, y, w, h = program.desk.shown(window)
    for fx, fy in (a, b):
        program.desk.click(x + int(fx * w), y + int(fy * h))
    program.wait_idle(0.3)


def type_point(program, text):
    program.desk.type(text)
    program.desk.key("Return")


def make_damaged_file(folder, name="Damaged.cadx"):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(b"\x7f\x13garbage header, not a drawing" + bytes(range(256)) * 8)
    return path


# --- Scenarios ---------------------------------------------------------------------------------------


def scenario_main_road(tier):
    """New, two lines by clicks and one by typed points, undo and redo, Save As and Save, quit, start
    again with the file, the same drawing back; nothing on standard error."""
    program = Program(tier, "main-road")
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)
    titles, bar_y = menu_titles(program.desk, app)
    check(len(titles) >= 2, f"menu bar titles not found: {titles}")
    program.desk.click((titles[1][0] + titles[1][1]) // 2, bar_y)  # File, then its first item: New
    wait_for("the File menu to open", program.desk.popups, 5)
    program.desk.key("Down", "Return")
    doc = program.wait_new_document([])
    program.wait_settled(doc)
    draw_clicked_line(program, doc, (0.2, 0.3), (0.5, 0.3))
    draw_clicked_line(program, doc, (0.2, 0.5), (0.5, 0.6))
    type_point(program, "10,10")
    type_point(program, "50,20")
    program.wait_idle(0.3)
    program.desk.key("ctrl+z")
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Road.cadx")
    save_through_panel(program, path)
    undone = lines_of(dump(tier, path))
    check(len(undone) == 2, f"after Undo the saved drawing has {len(undone)} lines, not 2: {undone}")
    check(doc in program.documents(), "the document window went away")
    mtime = os.stat(path).st_mtime_ns
    program.desk.key("ctrl+shift+z")
    program.wait_idle(0.3)
    program.desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    program.wait_idle(0.5)
    lines = lines_of(dump(tier, path))
    check(len(lines) == 3, f"after Redo the saved drawing has {len(lines)} lines, not 3: {lines}")
    typed = (10, 10, 50, 20)
    check(sorted(lines) == sorted(undone + [typed]),
          f"Redo did not bring back the typed line alone: {undone} became {lines}")
    check(typed not in undone, "Undo did not take the typed line")
    for x1, y1, x2, y2 in undone:
        check(x2 > x1, f"a clicked line runs the wrong way: {(x1, y1, x2, y2)}")
    program.quit()

    again = Program(tier, "main-road-again", [path])
    doc = again.wait_new_document([])
    check(again.desk.props(doc)["title"] == "Road.cadx", f"the window is titled {again.desk.props(doc)['title']!r}")
    again.wait_settled(doc)
    copy = os.path.join(tier.scratch, "Road copy.cadx")
    save_through_panel(again, copy)
    check(sorted(lines_of(dump(tier, copy))) == sorted(lines),
          "the drawing opened from the command line is not the one saved")
    again.quit()


def scenario_undo_marks_changed(tier):
    """Undo after a save shows the changed mark in the title, and Close asks before the undone state
    is lost: saving from the question writes the drawing as Undo left it."""
    program = Program(tier, "undo-changed")
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)
    doc = new_document(program)
    program.wait_settled(doc)
    draw_clicked_line(program, doc, (0.2, 0.3), (0.5, 0.3))
    type_point(program, "10,10")
    type_point(program, "50,20")
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Undone.cadx")
    save_through_panel(program, path)
    saved = lines_of(dump(tier, path))
    check(len(saved) == 2, f"the saved drawing holds {saved}, not two lines")
    clean = program.desk.props(doc)["title"]
    program.desk.key("ctrl+z")
    wait_for("the changed mark after Undo", lambda: program.desk.props(doc)["title"] != clean, 5)
    check("Undone.cadx" in program.desk.props(doc)["title"], "the title lost the drawing's name")
    program.desk.key("ctrl+w")
    dismiss_alert_with_return(program)
    program.wait_window("the window to close after saving", lambda: doc not in program.documents())
    lines = lines_of(dump(tier, path))
    check(lines == [line for line in saved if line != (10.0, 10.0, 50.0, 20.0)],
          f"after Undo and Close the file holds {lines}, saved before as {saved}")
    program.quit()


def scenario_windows_settle(tier):
    """After New, several New in a row, and a file opened from the command line, each window keeps its
    geometry for 2 s while the program idles, and is drawn with its status bar."""
    program = Program(tier, "settle")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc)
    check_drawn(program.desk, doc, "the first new window")
    # Three more in a row, faster than the window manager answers.
    program.desk.key("ctrl+n", "ctrl+n", "ctrl+n")
    docs = program.wait_window("three more windows", lambda: len(program.documents()) == 4 and program.documents())
    program.wait_settled(docs)
    for i, d in enumerate(docs):
        check_on_screen(program.desk, d, f"new window {i + 1}")
    front = wait_for("the last window in front", lambda: program.desk.active() in docs and program.desk.active(), 5)
    check_drawn(program.desk, front, "the window in front")
    path = os.path.join(tier.scratch, "Settle.cadx")
    save_through_panel(program, path)
    program.quit()

    opened = Program(tier, "settle-open", [path])
    doc = opened.wait_new_document([])
    opened.wait_settled(doc)
    check_on_screen(opened.desk, doc, "the window of the opened file")
    check_drawn(opened.desk, doc, "the window of the opened file")
    opened.quit()


def scenario_inside_and_cascaded(tier):
    """Every window inside the screen with its frame; no New lies exactly on another, nor does a third
    drawing opened from files saved at one place."""
    program = Program(tier, "cascade")
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)
    check_on_screen(program.desk, app, "the first window")
    docs = []
    for _ in range(3):
        docs.append(new_document(program, docs))
        program.wait_settled(docs[-1], steady=0.5)
    places = [frame_of(program.desk, w)[:2] for w in docs]
    check(len(set(places)) == 3, f"new windows lie exactly on one another: {places}")
    for window, props in program.windows():
        check_on_screen(program.desk, window, f"window {props['title']!r}")
    paths = [os.path.join(tier.scratch, name + ".cadx") for name in ("One", "Two", "Three")]
    for path in paths:
        save_through_panel(program, path)  # all from the front window, so saved at one place
    program.quit()

    opened = Program(tier, "cascade-open", paths)
    docs = opened.wait_window("three opened drawings", lambda: len(opened.documents()) == 3 and opened.documents())
    opened.wait_settled(docs, steady=0.5)
    places = [frame_of(opened.desk, w)[:2] for w in docs]
    check(len(set(places)) == 3, f"opened drawings lie exactly on one another: {places}")
    for w in docs:
        check_on_screen(opened.desk, w, "an opened drawing")
    opened.quit()


def scenario_damaged_file_from_panel(tier):
    """A damaged drawing chosen in the Open panel: one alert, Return closes it, the program idles and
    New still works."""
    damaged = make_damaged_file(tier.scratch)
    program = Program(tier, "damaged")
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)
    open_through_panel(program, damaged)
    dismiss_alert_with_return(program)
    program.wait_idle(1.0)
    check(not program.alerts(), "another alert followed")
    check(not program.documents(), "a window was left for the damaged file")
    doc = new_document(program)
    program.wait_settled(doc)
    program.quit()


def scenario_command_line_errors(tier):
    """A missing and a damaged file on the command line: one alert each, each closed by Return."""
    damaged = make_damaged_file(tier.scratch, "Broken.cadx")
    missing = os.path.join(tier.scratch, "Missing.cadx")
    program = Program(tier, "cmdline", [missing, damaged])
    shown = []
    for _ in range(2):
        alert = dismiss_alert_with_return(program)
        check(alert not in shown, "the same alert window came back")
        shown.append(alert)
    program.wait_idle(1.5)
    check(not program.alerts(), "more than one alert per file")
    check(not program.documents(), "a window was left for a file that failed")
    # The keys come back to the program's window without a click.
    app = program.wait_window("the application window", program.application_window)
    wait_for("the application window to take the keys", lambda: program.desk.active() == app, 5)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    program.quit()


def scenario_escape_from_menu(tier):
    """Escape closes an open menu; typed points then go to the command field and no menu opens."""
    program = Program(tier, "escape")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    titles, bar_y = menu_titles(desk, doc)
    check(len(titles) >= 2, f"menu bar titles not found: {titles}")
    desk.click((titles[1][0] + titles[1][1]) // 2, bar_y)  # File
    wait_for("the File menu to open", desk.popups, 5)
    desk.key("Escape")
    wait_for("the menu to close on Escape", lambda: not desk.popups(), 5)
    type_point(program, "10,10")
    program.wait_idle(0.5)
    check(not desk.popups(), "Return after Escape opened a menu again")
    type_point(program, "50,20")
    program.wait_idle(0.5)
    check(not desk.popups(), "typing after Escape opened a menu")
    check(program.documents() == [doc], f"typing after Escape made other windows: {program.documents()}")
    path = os.path.join(tier.scratch, "Escape.cadx")
    save_through_panel(program, path)
    check(lines_of(dump(tier, path)) == [(10, 10, 50, 20)], "the typed points did not make the line")
    program.quit()


def scenario_menu_bar_fits(tier):
    """The first window shows every menu title of the bar, Help last, and the Help menu opens below its
    title."""
    program = Program(tier, "menubar")
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)
    desk = program.desk
    x, y, w, h = desk.geometry(app)
    titles, bar_y = menu_titles(desk, app)
    names = ["Draftwerk", "File", "Edit", "Layers", "Keys", "Symbols", "Settings", "Window", "Scripts", "Help"]
    check(len(titles) == len(names), f"{len(titles)} titles in the menu bar, not {len(names)}: {titles}")
    left, right = titles[-1]
    check(right < x + w, "the last title reaches the window's edge")
    desk.click((left + right) // 2, bar_y)
    popup = wait_for("the Help menu to open", desk.popups, 5)
    px = popup[0][1][0]
    check(abs(px - left) < 30, f"the menu opened at x {px}, not below the last title at {left}..{right}")
    desk.key("Escape")
    wait_for("the menu to close", lambda: not desk.popups(), 5)
    program.quit()


def scenario_name_already_open(tier):
    """A drawing whose name is open, from another folder or the same file again: an alert asks; Return
    opens it as an untitled second window, Escape opens nothing."""
    program = Program(tier, "name-in-use")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    type_point(program, "10,10")
    type_point(program, "50,20")
    first, second = (os.path.join(tier.scratch, d, "Plan.cadx") for d in ("a", "b"))
    for path in (first, second):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        save_through_panel(program, path)  # the window ends up owning b/Plan.cadx
    open_through_panel(program, first)
    dismiss_alert_with_return(program)
    copy = program.wait_new_document([doc])
    program.wait_settled(copy, steady=0.5)
    title = program.desk.props(copy)["title"]
    check(title.startswith("Untitled"), f"the second window is titled {title!r}, not Untitled")
    open_through_panel(program, second)
    alert = program.wait_window("an alert", lambda: (program.alerts() or [None])[0])
    wait_for("the alert to take the keys", lambda: program.desk.active() == alert, 5)
    program.desk.key("Escape")
    program.wait_window("the alert to go on Escape", lambda: alert not in program.alerts(), 5)
    program.wait_idle(1.0)
    check(not program.alerts(), "another alert followed")
    check(len(program.documents()) == 2, f"{len(program.documents())} windows after Escape, not 2")
    program.quit()


def opened_menu_items(program):
    """The items of the menu that opened last, as the program wrote them to its menu log: (state, text)
    with state "1" enabled, "0" dimmed, "h" hidden, "-" a separator."""
    wait_for("the opened menu's items", lambda: os.path.exists(program.menu_log), 5)
    with open(program.menu_log, encoding="utf-8") as f:
        lines = f.read().splitlines()
    return [tuple(line.split("\t", 1)) for line in lines[1:]]


def steps_to_item(program, text, first_active):
    """Down presses from the menu just opened to the enabled item of that text: the arrow keys pass over
    dimmed, hidden and separator items; a submenu opens with its first item active already."""
    items = opened_menu_items(program)
    reachable = [t for state, t in items if state == "1"]
    found = [i for i, t in enumerate(reachable) if (text(t) if callable(text) else t == text)]
    check(len(found) == 1, f"menu item {text!r} is not available once; the menu holds {items}")
    return found[0] + (0 if first_active else 1)


def choose_from_menu(program, window, title, item, submenu_item=None):
    """Opens the bar's menu at index title by a click and walks down to an item with the arrow keys, which
    pass over dimmed items. item is the item's text, a test of its text, or a count of Down presses
    (negative for Up from the bottom); with submenu_item (the same) the item's submenu opens with Right
    first."""
    desk = program.desk
    titles, bar_y = menu_titles(desk, window)
    check(len(titles) > title, f"menu bar titles not found: {titles}")
    if os.path.exists(program.menu_log):
        os.remove(program.menu_log)
    desk.click((titles[title][0] + titles[title][1]) // 2, bar_y)
    wait_for("the menu to open", desk.popups, 5)
    downs = item if isinstance(item, int) else steps_to_item(program, item, False)
    desk.key(*(["Down"] * downs if downs > 0 else ["Up"] * -downs))
    if submenu_item is not None:
        if os.path.exists(program.menu_log):
            os.remove(program.menu_log)
        desk.key("Right")
        wait_for("the submenu to open", lambda: len(desk.popups()) >= 2, 5)
        sub_downs = submenu_item if isinstance(submenu_item, int) else steps_to_item(program, submenu_item, True)
        if sub_downs > 0:
            desk.key(*["Down"] * sub_downs)
    desk.key("Return")
    wait_for("the menu to close", lambda: not desk.popups(), 5)


def scenario_repair_from_menu(tier):
    """Edit > Repairs > Remove Duplicate Lines removes a typed line drawn twice, reports it, and Undo
    brings it back."""
    program = Program(tier, "repairs")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    for _ in range(2):
        type_point(program, "10,10")
        type_point(program, "50,20")
    type_point(program, "0,0")
    type_point(program, "30,40")
    program.wait_idle(0.3)
    choose_from_menu(program, doc, 2, "Repairs", "Remove Duplicate Lines")
    dismiss_alert_with_return(program)
    path = os.path.join(tier.scratch, "Repaired.cadx")
    save_through_panel(program, path)
    lines = sorted(lines_of(dump(tier, path)))
    check(lines == [(0, 0, 30, 40), (10, 10, 50, 20)], f"after the repair the drawing holds {lines}")
    program.desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    program.desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    lines = sorted(lines_of(dump(tier, path)))
    check(lines == [(0, 0, 30, 40), (10, 10, 50, 20), (10, 10, 50, 20)], f"after Undo the drawing holds {lines}")
    program.quit()


def import_image_through_panel(program, window, path):
    """File > Import Image…, with the path typed into the panel."""
    choose_from_menu(program, window, 1, "Import Image…")
    desk = program.desk
    panel = program.wait_window("the Import Image panel", lambda: (program.panels() or [None])[0])
    wait_for("the panel to take the keys", lambda: desk.active() == panel, 5)
    desk.key("ctrl+a")
    desk.type(path)
    desk.key("Return")
    program.wait_window("the panel to close", lambda: not program.panels())


def scenario_import_image(tier):
    """File > Import Image… places a PNG in the drawing, which keeps it when saved; a file that is no
    image gives a message and changes nothing."""
    program = Program(tier, "image")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    picture = os.path.join(tier.scratch, "Logo.png")
    write_png(picture, 12, 8, [b"\0" + b"".join(bytes((20 * x, 30 * y, 200)) for x in range(12)) for y in range(8)])
    import_image_through_panel(program, doc, picture)
    program.wait_idle(0.5)
    path = os.path.join(tier.scratch, "Imaged.cadx")
    save_through_panel(program, path)
    images = [e for e in dump(tier, path) if e[0] == "image"]
    check(len(images) == 1 and images[0][3:] == ["12", "8"], f"the saved drawing holds the images {images}")
    not_image = os.path.join(tier.scratch, "Notes.png")
    with open(not_image, "w") as f:
        f.write("not a picture")
    import_image_through_panel(program, doc, not_image)
    dismiss_alert_with_return(program)
    program.wait_idle(0.3)
    program.desk.key("ctrl+s")
    program.wait_idle(0.5)
    images = [e for e in dump(tier, path) if e[0] == "image"]
    check(len(images) == 1, f"after the failed import the drawing holds the images {images}")
    program.quit()


def scenario_dialog_field_takes_typing(tier):
    """The Symbol Instance dialog opened over a window whose text field has the keys, its angle
    selected: keys typed at once replace the angle and Return confirms."""
    probe = Program(tier, "dialog-probe", executable=tier.dialog_probe)
    dialog = probe.wait_window("the Symbol Instance dialog", lambda: next(
        (w for w, p in probe.dialogs() if p["title"] == "Symbol Instance"), None))
    wait_for("the dialog to take the keys", lambda: probe.desk.active() == dialog, 5)
    probe.desk.type("12")
    probe.desk.key("Return")
    wait_for("the dialog to close on Return", lambda: probe.process.poll() is not None, 10)
    check(probe.process.returncode == 0, f"the probe ended with status {probe.process.returncode}")
    with open(probe.stdout_path) as f:
        angle = f.read().strip()
    check(angle == "12", f"typing 12 at once left the angle field holding {angle!r}")
    check(probe.stderr() == "", f"standard error of the run: {probe.stderr()!r}")


def scenario_long_text_paste(tier):
    """A text another program put on the clipboard (xclip) is pasted into the long-text dialog of a
    framed box with Ctrl+V; the clipboard still holds it after OK and after Cancel."""
    clip = "Pasted \u2300 12"
    feeder = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], env=tier.desk.env,
                              stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    feeder.communicate(clip.encode("utf-8"), timeout=scaled(10))
    held = lambda: tier.desk.x("xclip", "-selection", "clipboard", "-o") == clip
    wait_for("xclip to hold the text", held, 5)
    for confirm, want in (("KP_Enter", clip), ("Escape", "")):
        probe = Program(tier, "long-text", args=("--long-text",), executable=tier.dialog_probe)
        dialog = probe.wait_window("the long-text dialog", lambda: next(
            (w for w, p in probe.dialogs() if p["title"] == "Text"), None))
        wait_for("the dialog to take the keys", lambda: probe.desk.active() == dialog, 5)
        probe.desk.key("Tab")  # from the size field to the text
        probe.desk.key("ctrl+v")
        probe.wait_idle(0.3)
        probe.desk.key(confirm)
        wait_for("the dialog to close", lambda: probe.process.poll() is not None, 10)
        check(probe.process.returncode == 0, f"the probe ended with status {probe.process.returncode}")
        with open(probe.stdout_path, encoding="utf-8") as f:
            got = f.read().strip()
        check(got == want, f"{confirm} gave the text {got!r}, wanted {want!r}")
        check(held(), f"after {confirm} the clipboard no longer holds the text")


def scenario_fillet_from_tool_menu(tier):
    """A right click opens the tool menu; Trim and Cut > Fillet with radius 0 cuts two crossing lines back
    to their corner on the picked sides, and Undo gives both back whole."""
    program = Program(tier, "fillet")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    draw_clicked_line(program, doc, (0.5, 0.15), (0.5, 0.6))
    path = os.path.join(tier.scratch, "Corner.cadx")
    save_through_panel(program, path)
    before = sorted(lines_of(dump(tier, path)))
    check(len(before) == 2, f"the two lines were not drawn: {before}")
    choose_tool(program, doc, 5, 1, where=(0.3, 0.45))  # Trim and Cut: Fillet
    x, y, w, h = desk.geometry(doc)
    desk.click(x + int(0.3 * w), y + int(0.3 * h))  # the horizontal line, left of the corner
    program.wait_idle(0.3)
    desk.click(x + int(0.5 * w), y + int(0.5 * h))  # the vertical line, below the corner
    program.wait_idle(0.3)
    desk.key("Return")  # the radius and trim count shown: radius 0, a sharp corner
    program.wait_idle(0.5)
    os.makedirs(tier.output, exist_ok=True)
    desk.screenshot().save_png(os.path.join(tier.output, "fillet-corner.png"))
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    after = lines_of(dump(tier, path))
    horizontal = next(l for l in before if l[1] == l[3])
    vertical = next(l for l in before if l[0] == l[2])
    corner = (vertical[0], horizontal[1])
    # The picked sides: left of the corner, and below it on the screen (lower y in the drawing).
    want = sorted([(min(horizontal[0], horizontal[2]), horizontal[1], *corner),
                   (vertical[0], min(vertical[1], vertical[3]), *corner)])
    ends = sorted(l if (l[0], l[1]) != corner else (l[2], l[3], l[0], l[1]) for l in after)
    near = len(ends) == 2 and all(abs(a - b) < 1e-6 for e, f in zip(ends, want) for a, b in zip(e, f))
    check(near, f"the corner is not cut back: {before} became {after}, wanted {want}")
    desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    check(sorted(lines_of(dump(tier, path))) == before, "Undo did not give both lines back whole")
    program.quit()


def write_dxf(path, pairs):
    with open(path, "w", newline="\r\n") as f:
        for code, value in pairs:
            f.write(f"{code:>3}\n{value}\n")


def scenario_dxf_from_panel(tier):
    """A DXF file chosen in the Open panel opens as a new drawing with its line, circle, text, the
    insert of its block and its dimension; saved as a drawing, the same elements come back."""
    path = os.path.join(tier.scratch, "Site plan.dxf")
    write_dxf(path, [
        (0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC"),
        (0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, 1),
        (0, "LAYER"), (2, "WALLS"), (62, 1), (6, "CONTINUOUS"), (0, "ENDTAB"), (0, "ENDSEC"),
        (0, "SECTION"), (2, "BLOCKS"), (0, "BLOCK"), (2, "TREE"), (10, 0), (20, 0),
        (0, "CIRCLE"), (10, 0), (20, 0), (40, 2), (0, "ENDBLK"), (0, "ENDSEC"),
        (0, "SECTION"), (2, "ENTITIES"),
        (0, "LINE"), (8, "WALLS"), (10, 0), (20, 0), (11, 40), (21, 0),
        (0, "CIRCLE"), (8, "WALLS"), (10, 60), (20, 10), (40, 5),
        (0, "TEXT"), (8, "WALLS"), (10, 5), (20, 15), (40, 2.5), (1, "North wall"),
        (0, "INSERT"), (2, "TREE"), (10, 80), (20, 30),
        (0, "DIMENSION"), (70, 1), (10, 0), (20, -10), (11, 20), (21, -10),
        (13, 0), (23, 0), (14, 40), (24, 0),
        (0, "ENDSEC"), (0, "EOF")])
    program, window, saved = open_from_panel_and_save(tier, path, "DXF", "Site plan.cadx")
    elements = dump(tier, saved)
    kinds = sorted(e[0] for e in elements if e[0] not in ("line-attributes", "settings", "instance-of", "symbol",
                                                             "variable", "selection-table"))
    check(kinds == ["arc", "dimension", "instance", "line", "text"], f"the drawing read holds {kinds}")
    check(lines_of(elements) == [(0.0, 0.0, 40.0, 0.0)], f"the line came back as {lines_of(elements)}")
    arc = next(tuple(float(v) for v in e[1:]) for e in elements if e[0] == "arc")
    check(arc == (60.0, 10.0, 5.0, 0.0, 360.0), f"the circle came back as {arc}")
    text = next(tuple(float(v) for v in e[1:]) for e in elements if e[0] == "text")
    check(text == (5.0, 15.0), f"the text stands at {text}")
    instance = next(tuple(float(v) for v in e[1:]) for e in elements if e[0] == "instance")
    check(instance == (80.0, 30.0), f"the block is placed at {instance}")
    dimension = next(tuple(float(v) for v in e[1:]) for e in elements if e[0] == "dimension")
    check(dimension == (0.0, 0.0, 40.0, 0.0), f"the dimension measures {dimension}")
    program.quit()


def scenario_iges_from_panel(tier):
    """An IGES file written by Open CASCADE (kept among the fixtures) chosen in the Open panel opens
    as a new drawing: its line, circle and arcs, two of them placed through transformation matrices;
    saved as a drawing, the same line and arcs come back. Saved as IGES (the format chosen by keys in
    the Save panel's pop-up, dialog 195 through its Options button, kept by OK) and opened again from
    the Open panel, the drawing holds the same line and arcs."""
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Fixtures", "Iges",
                           "matrices-mm.igs")
    path = os.path.join(tier.scratch, "Gear plate.igs")
    shutil.copyfile(fixture, path)
    program, window, saved = open_from_panel_and_save(tier, path, "IGES", "Gear plate.cadx")

    def check_lines_and_arcs(saved, what):
        elements = dump(tier, saved)
        lines = [tuple(round(v, 6) for v in line) for line in lines_of(elements)]
        check(lines in ([(0.0, 0.0, 40.0, 30.0)], [(40.0, 30.0, 0.0, 0.0)]), f"{what}: the line came back as {lines}")
        arcs = sorted(tuple(round(float(v), 6) % 360 if i >= 3 else round(float(v), 6)
                            for i, v in enumerate(e[1:])) for e in elements if e[0] == "arc")
        want = sorted([(10.0, 20.0, 5.0, 0.0, 0.0), (50.0, 0.0, 10.0, 0.0, 90.0),
                       (-20.0, -10.0, 8.0, 200.0, 300.0)])
        check(arcs == want, f"{what}: the arcs came back as {arcs}")

    check_lines_and_arcs(saved, "the opened file")

    # Save As IGES: the entry before the hole list, the last one; Options is past the extension box.
    desk = program.desk
    written = os.path.join(tier.scratch, "Gear plate again.igs")
    desk.key("ctrl+shift+s")
    panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
    program.wait_settled(panel, steady=0.5)
    choose_panel_format(program, panel, 5, 7, ("End", "Up"))
    desk.key("Tab", "Tab", "space")
    options = program.wait_window("dialog 195", lambda: next(
        (w for w, p in program.dialogs() if p.get("title") == "IGES Export Options"), None))
    program.wait_settled(options, steady=0.5)
    check_on_screen(desk, options, "dialog 195")
    os.makedirs(tier.output, exist_ok=True)
    desk.screenshot().save_png(os.path.join(tier.output, "iges-export-options.png"))
    wait_for("dialog 195 to take the keys", lambda: desk.active() == options, 5)
    desk.key("Return")
    program.wait_window("dialog 195 to close", lambda: options not in [w for w, _ in program.dialogs()], 5)
    wait_for("the Save panel to take the keys again", lambda: desk.active() == panel, 5)
    desk.key("alt+n", "ctrl+a")
    desk.type(written)
    desk.key("Return")
    program.wait_window("the IGES file to be written", lambda: os.path.exists(written) and not program.panels())
    program.wait_idle(0.5)
    check(not program.alerts(), "saving as IGES raised an alert")
    head = open(written, "rb").read(80)
    check(len(head) == 80 and head[72:73] == b"S", f"the IGES file begins {head!r}")

    before = program.documents()
    open_through_panel(program, written)
    reopened = program.wait_new_document(before)
    program.wait_settled(reopened, steady=0.5)
    check(not program.alerts(), "opening our IGES file raised an alert")
    back = os.path.join(tier.scratch, "Gear plate back.cadx")
    save_through_panel(program, back)
    check_lines_and_arcs(back, "our IGES file reopened")
    program.quit()


def scenario_dxf_from_other_programs(tier):
    """A DXF file as other programs write it (R2007, UTF-8), named on the command line: its texts in
    several scripts and with escapes, its hatch bounded by a polyline with a bulge and its spline by
    control points and knots arrive whole; saved as a drawing, they come back the same."""
    path = os.path.join(tier.scratch, "Plan ünïcödé.dxf")
    text = "Grüße Ωμέγα Привет 中文 15°"
    pairs = [
        (0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1021"), (9, "$DWGCODEPAGE"), (3, "ANSI_1252"),
        (0, "ENDSEC"), (0, "SECTION"), (2, "ENTITIES"),
        (0, "TEXT"), (8, "0"), (10, 0), (20, 0), (40, 2.5), (1, text),
        (0, "TEXT"), (8, "0"), (10, 0), (20, 10), (40, 2.5), (1, "\\U+00C5ngstr\\U+00F6m %%c20"),
        (0, "HATCH"), (100, "AcDbEntity"), (8, "0"), (100, "AcDbHatch"), (10, 0), (20, 0), (30, 0),
        (2, "ANSI31"), (70, 0), (71, 0), (91, 1), (92, 3), (72, 1), (73, 1), (93, 4),
        (10, 100), (20, 0), (42, 0), (10, 140), (20, 0), (42, 1), (10, 140), (20, 40), (42, 0),
        (10, 100), (20, 40), (42, 0), (97, 0), (75, 0), (76, 1), (52, 0), (41, 1), (77, 0), (78, 0),
        (0, "SPLINE"), (100, "AcDbEntity"), (8, "0"), (100, "AcDbSpline"), (70, 8), (71, 3), (72, 10),
        (73, 6), (74, 0), *[(40, k) for k in (0, 0, 0, 0, 1, 4, 5, 5, 5, 5)],
        *[pair for x, y in ((200, 0), (210, 30), (230, -10), (240, 20), (250, 0), (270, 15))
          for pair in ((10, x), (20, y))],
        (0, "ENDSEC"), (0, "EOF")]
    with open(path, "w", newline="\r\n", encoding="utf-8") as f:
        for code, value in pairs:
            f.write(f"{code:>3}\n{value}\n")
    program = Program(tier, "dxf-peer", [path])
    window = program.wait_window("the DXF drawing's window", lambda: (program.documents() or [None])[-1])
    program.wait_settled(window, steady=0.5)
    check(not program.alerts(), "opening the DXF file raised an alert")
    check_drawn(program.desk, window, "the opened DXF drawing")
    saved = os.path.join(tier.scratch, "Plan.cadx")
    save_through_panel(program, saved)
    elements = dump(tier, saved, "--texts")
    texts = [bytes.fromhex(e[1]).decode("utf-8") if len(e) > 1 else "" for e in elements if e[0] == "text-utf8"]
    check(texts == [text, "Ångström Ø20"], f"the texts came back as {texts}")
    areas = [tuple(float(v) for v in e[1:]) for e in elements if e[0] == "area"]
    check(len(areas) == 1 and abs(areas[0][0] - 100) < 1e-6 and abs(areas[0][2] - 160) < 0.5,
          f"the hatch came back as {areas}, not bounded by its half circle out to x 160")
    curves = [e for e in elements if e[0] == "polyline-points"]
    check(len(curves) == 1 and curves[0][1] == "2", f"the spline came back as {curves}")
    xy = [float(v) for v in curves[0][2:]] if curves else []
    check(len(xy) > 20 and xy[:2] == [200.0, 0.0] and xy[-2:] == [270.0, 15.0],
          "the spline does not run from its first to its last control point through points of its own")
    program.quit()


def idle_within(program, seconds, what):
    """The program uses less than 5 % of a core over a quarter second within `seconds` from now (grown with
    the machine's load, as a wait is)."""
    start = time.monotonic()
    while True:
        program.check_alive()
        since, ticks = time.monotonic(), program.cpu_ticks()
        time.sleep(0.25)
        now = time.monotonic()
        if (program.cpu_ticks() - ticks) / CLOCK_TICKS / (now - since) < 0.05:
            return now - start
        check(now - start < allowed(seconds, now - start),
              f"{what}: the program is still busy after {now - start:.1f} s ({allowance_said(seconds, now - start)})")


def check_inked(desk, window, what):
    """The drawing area shows the block's wide black strokes on white, and they cross at its middle."""

    def look():
        x, y, w, h = desk.shown(window)
        shot = desk.screenshot()
        samples = [shot.luminance(x + i * w // 41, y + j * h // 41) for i in range(1, 41) for j in range(1, 41)]
        dark, light = sum(v < 60 for v in samples), sum(v > 200 for v in samples)
        check(dark > 40 and light > 400, f"{what}: {dark} dark and {light} light of 1600 sample points")
        middle = [shot.luminance(x + w // 2 + dx, y + h // 2 + dy) for dx in (-3, 0, 3) for dy in (-3, 0, 3)]
        check(min(middle) < 60, f"{what}: no stroke at the middle of the window")
    until_it_holds(look)


def scenario_dxf_fan_out(tier):
    """A DXF file whose blocks insert the next one four times over, 30 levels deep, all at one spot
    (the import stops at 20,000 instances): the window shows them and the program is idle within 2 s,
    and again after wheel notches that zoom in on the lines lying on one another."""
    levels = 30
    pairs = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC"),
             (0, "SECTION"), (2, "BLOCKS")]
    for level in range(levels):
        pairs += [(0, "BLOCK"), (8, "0"), (2, f"FAN{level}"), (70, 0), (10, 0), (20, 0),
                  (0, "LINE"), (8, "0"), (10, 0), (20, 0), (11, 12), (21, 7),
                  (0, "LINE"), (8, "0"), (10, 0), (20, 7), (11, 12), (21, 0),
                  (0, "CIRCLE"), (8, "0"), (10, 6), (20, 3.5), (40, 3)]
        if level + 1 < levels:
            pairs += [pair for _ in range(4)
                      for pair in ((0, "INSERT"), (8, "0"), (2, f"FAN{level + 1}"), (10, 0), (20, 0))]
        pairs += [(0, "ENDBLK"), (8, "0")]
    pairs += [(0, "ENDSEC"), (0, "SECTION"), (2, "ENTITIES"),
              (0, "INSERT"), (8, "0"), (2, "FAN0"), (10, 0), (20, 0), (0, "ENDSEC"), (0, "EOF")]
    path = os.path.join(tier.scratch, "Fan out.dxf")
    write_dxf(path, pairs)
    program = Program(tier, "fan-out", [path])
    window = program.wait_window("the DXF drawing's window", lambda: (program.documents() or [None])[-1], 30)
    idle_within(program, 2.0, "after opening the fan-out file")
    check(not program.alerts(), "opening the fan-out file raised an alert")
    x, y, w, h = program.desk.geometry(window)
    check_inked(program.desk, window, "the fan-out drawing")
    program.desk.move(x + w // 2, y + h // 2)
    for _ in range(6):
        program.desk.x("xdotool", "click", "4", check_rc=True)
    idle_within(program, 2.0, "after zooming in on the fan-out drawing")
    check_inked(program.desk, window, "the fan-out drawing zoomed in")
    # The imported drawing is unsaved: closing it asks, and Don't Save closes it.
    program.desk.key("ctrl+w")
    program.wait_window("the save-changes alert", lambda: (program.alerts() or [None])[0])
    program.desk.key("ctrl+d")
    program.wait_window("the drawing to close", lambda: not program.documents() and not program.alerts(), 5)
    program.quit()


# The tool groups whose items the tool menu offers; the arrow keys pass over the others.
BUILT_TOOL_GROUPS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]


def choose_tool(program, window, group, tool, where=(0.5, 0.5)):
    """The tool from the tool menu a right click in the drawing pops up: its group's submenu, then the
    tool."""
    x, y, w, h = program.desk.shown(window)
    program.desk.right_click(x + int(where[0] * w), y + int(where[1] * h))
    wait_for("the tool menu to open", program.desk.popups, 5)
    program.desk.key(*["Down"] * (BUILT_TOOL_GROUPS.index(group) + 1))
    program.desk.key("Right")
    wait_for("the submenu to open", lambda: len(program.desk.popups()) >= 2, 5)
    if tool > 0:
        program.desk.key(*["Down"] * tool)
    program.desk.key("Return")
    wait_for("the menu to close", lambda: not program.desk.popups(), 5)
    program.wait_idle(0.3)


def scenario_circles_and_arcs(tier):
    """A circle by a typed centre and radius, an arc by three typed points and typed angles, and a
    circle far bigger than the window (drawn as chords of its visible part), each tool chosen from the
    tool menu; the saved drawing holds them, and Undo takes the last one alone."""
    os.makedirs(tier.output, exist_ok=True)
    program = Program(tier, "circles")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    choose_tool(program, doc, 1, 0)  # circles: centre and radius
    for text in ("40,40", "25"):
        type_point(program, text)
    choose_tool(program, doc, 2, 3)  # arcs: three points
    for text in ("100,20", "140,20", "120,40", "0", "180"):
        type_point(program, text)
    choose_tool(program, doc, 1, 0)
    for text in ("60,-1000000", "1000030"):
        type_point(program, text)
    program.wait_idle(0.5)
    tier.desk.screenshot().save_png(os.path.join(tier.output, "circles-and-arcs.png"))
    path = os.path.join(tier.scratch, "Circles.cadx")
    save_through_panel(program, path)
    arcs = sorted(tuple(round(float(v), 6) for v in e[1:]) for e in dump(tier, path) if e[0] == "arc")
    check(arcs == [(40, 40, 25, 0, 360), (60, -1000000, 1000030, 0, 360), (120, 20, 20, 0, 180)],
          f"the saved drawing holds the arcs {arcs}")
    program.desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    program.desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    arcs = sorted(tuple(round(float(v), 6) for v in e[1:]) for e in dump(tier, path) if e[0] == "arc")
    check(arcs == [(40, 40, 25, 0, 360), (120, 20, 20, 0, 180)], f"after Undo the drawing holds the arcs {arcs}")
    program.quit()


def texts_of(elements):
    return [tuple(float(v) for v in e[1:]) for e in elements if e[0] == "text"]


def scenario_text_tool(tier):
    """A text written with the first text tool (chosen from the tool menu of a secondary click) at a
    typed point; Undo takes it away and Redo brings it back, as the saved drawing shows."""
    program = Program(tier, "text-tool")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    choose_tool(program, doc, 3, 0)  # Texts: text at a point
    type_point(program, "30,40")
    program.wait_idle(0.3)
    program.desk.type("Gate valve")
    program.desk.key("Return")
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Text.cadx")
    save_through_panel(program, path)
    texts = texts_of(dump(tier, path))
    check(texts == [(30, 40)], f"the saved drawing holds the texts {texts}, not one at 30,40")
    program.desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    program.desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    check(texts_of(dump(tier, path)) == [], "Undo did not take the text away")
    program.desk.key("ctrl+shift+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    program.desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    check(texts_of(dump(tier, path)) == [(30, 40)], "Redo did not bring the text back")
    program.quit()


def scenario_move_copy_from_tool_menu(tier):
    """A line drawn by clicks; Transform > move by a typed offset with one copy, chosen from the tool
    menu, leaves the line and a copy beside it in the saved drawing; Undo takes the copy away."""
    program = Program(tier, "move-copy")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    path = os.path.join(tier.scratch, "Moved.cadx")
    save_through_panel(program, path)
    before = sorted(lines_of(dump(tier, path)))
    check(len(before) == 1, f"the line was not drawn: {before}")
    choose_tool(program, doc, 6, 1, where=(0.5, 0.6))  # Transform: move by a typed offset
    type_point(program, "10,0")
    program.wait_idle(0.3)
    x, y, w, h = desk.geometry(doc)
    desk.click(x + int(0.4 * w), y + int(0.3 * h))  # the line
    program.wait_idle(0.3)
    type_point(program, "1")  # one copy
    program.wait_idle(0.5)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    after = sorted(lines_of(dump(tier, path)))
    x1, y1, x2, y2 = before[0]
    want = sorted([before[0], (x1 + 10, y1, x2 + 10, y2)])
    near = len(after) == 2 and all(abs(a - b) < 1e-6 for e, f in zip(after, want) for a, b in zip(e, f))
    check(near, f"the copy is not 10 to the right: {before} became {after}")
    desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    check(sorted(lines_of(dump(tier, path))) == before, "Undo did not take the copy away")
    program.quit()


def line_attributes_of(elements):
    return [tuple(int(v) for v in e[1:]) for e in elements if e[0] == "line-attributes"]


def scenario_attribute_tools(tier):
    """A line's pen and then its line type changed with the attribute tools (chosen from the tool
    menu) by typed values and a click on the line; the saved drawing holds both, and Undo takes the
    line type back alone."""
    program = Program(tier, "attributes")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    path = os.path.join(tier.scratch, "Attributes.cadx")
    save_through_panel(program, path)
    before = line_attributes_of(dump(tier, path))
    check(len(before) == 1 and before[0][0] != 3 and before[0][1] != 4, f"the line is not drawn plain: {before}")
    for tool, value in ((0, "3"), (1, "4")):  # Attributes: pen, then line type
        choose_tool(program, doc, 7, tool, where=(0.5, 0.6))
        type_point(program, value)
        program.wait_idle(0.3)
        x, y, w, h = desk.geometry(doc)
        desk.click(x + int(0.4 * w), y + int(0.3 * h))
        program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    after = line_attributes_of(dump(tier, path))
    check(after == [(3, 4, before[0][2], before[0][3])], f"the line's attributes {before} became {after}")
    desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    undone = line_attributes_of(dump(tier, path))
    check(undone == [(3, before[0][1], before[0][2], before[0][3])], f"after Undo the line's attributes are {undone}")
    program.quit()


def dimensions_of(elements):
    return sorted(tuple(round(float(v), 6) for v in e[1:]) for e in elements if e[0] == "dimension")


def scenario_dimension_tools(tier):
    """A horizontal dimension and a chain of two, each tool chosen from the tool menu and every point
    typed; the chain takes the direction letter the field offers; the saved drawing holds them, and
    Undo takes the chain away whole."""
    program = Program(tier, "dimensions")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    choose_tool(program, doc, 4, 0)  # Dimensions: horizontal
    for text in ("20,30", "80,30", "50,60"):
        type_point(program, text)
    choose_tool(program, doc, 4, 3)  # Dimensions: chain
    for text in ("10,10", "90,10", "40,10"):
        type_point(program, text)
    program.desk.key("Return")  # all points given
    type_point(program, "50,40")
    program.wait_idle(0.3)
    program.desk.key("Return")  # the letter offered: H
    program.wait_idle(0.5)
    os.makedirs(tier.output, exist_ok=True)
    tier.desk.screenshot().save_png(os.path.join(tier.output, "dimensions.png"))
    path = os.path.join(tier.scratch, "Dimensions.cadx")
    save_through_panel(program, path)
    dims = dimensions_of(dump(tier, path))
    check(dims == [(10, 10, 40, 10), (20, 30, 80, 30), (40, 10, 90, 10)], f"the saved drawing holds the dimensions {dims}")
    program.desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    program.desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    dims = dimensions_of(dump(tier, path))
    check(dims == [(20, 30, 80, 30)], f"after Undo the drawing holds the dimensions {dims}")
    # A turned copy of the dimension: centre and angle typed, the dimension clicked, one copy.
    desk = program.desk
    desk.key("ctrl+f")  # Fit Drawing to Window
    program.wait_idle(0.3)
    choose_tool(program, doc, 6, 2)  # Transform: rotate
    type_point(program, "50,30")
    type_point(program, "30")
    program.wait_idle(0.3)
    x, y, w, h = desk.geometry(doc)
    shot = desk.screenshot()
    # A dimension is picked by its text, which stands just above its line once fitted to the window.
    column = x + w // 4
    line_y = next(yy for yy in range(y + 40, y + h // 2) if shot.luminance(column, yy) < 100)
    desk.click(x + w // 2, line_y - 30)
    program.wait_idle(0.3)
    type_point(program, "1")
    program.wait_idle(0.5)
    desk.screenshot().save_png(os.path.join(tier.output, "dimensions-turned-copy.png"))
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    dims = dimensions_of(dump(tier, path))
    check(len(dims) == 2 and (20, 30, 80, 30) in dims, f"after the turned copy the drawing holds the dimensions {dims}")
    program.quit()


def scenario_drag_line_end(tier):
    """A line drawn by clicks; with the editing tool's drag (chosen from the tool menu) its right end is
    dragged down and to the right by the real pointer; the saved drawing holds the line with its left
    end where it was and its right end moved, and Undo puts the line back as it was. Runs once the tool
    menu offers the editing tools (their group listed as built); until then it has nothing to drive."""
    if 11 not in BUILT_TOOL_GROUPS:
        print("  the editing tools are not in the tool menu yet: nothing to drag", flush=True)
        return
    program = Program(tier, "drag-line-end")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    path = os.path.join(tier.scratch, "Dragged.cadx")
    save_through_panel(program, path)
    before = sorted(lines_of(dump(tier, path)))
    check(len(before) == 1, f"the line was not drawn: {before}")
    choose_tool(program, doc, 11, 0, where=(0.5, 0.7))  # Editing: drag
    x, y, w, h = desk.geometry(doc)
    desk.move(x + int(0.6 * w), y + int(0.3 * h))
    desk.x("xdotool", "mousedown", "1", check_rc=True)
    for f in (0.05, 0.1, 0.15):
        desk.move(x + int((0.6 + f) * w), y + int((0.3 + f) * h))
    desk.x("xdotool", "mouseup", "1", check_rc=True)
    program.wait_idle(0.5)
    tier.desk.screenshot().save_png(os.path.join(tier.scratch, "dragged.png"))

    def saved_again():
        mtime = os.stat(path).st_mtime_ns
        desk.key("ctrl+s")
        program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
        return sorted(lines_of(dump(tier, path)))

    after = saved_again()
    x1, y1, x2, y2 = before[0]
    check(len(after) == 1 and after[0][:2] == (x1, y1) and after[0][2] > x2 + 1 and after[0][3] < y2 - 1,
          f"the right end did not follow the pointer: {before} became {after}")
    desk.key("ctrl+z")
    program.wait_idle(0.3)
    check(saved_again() == before, "Undo did not put the line back")
    program.quit()


def click_line_near(program, window, fx, fy, vertical):
    """A click on the drawn line found nearest the window point (fractions of the window's inside),
    looking across the line: sideways for a vertical line, up and down for a horizontal one."""
    x, y, w, h = program.desk.shown(window)
    px, py = x + int(fx * w), y + int(fy * h)
    shot = program.desk.screenshot()
    for d in sorted(range(-30, 31), key=abs):
        qx, qy = (px + d, py) if vertical else (px, py + d)
        if shot.luminance(qx, qy) < 100:
            program.desk.click(qx, qy)
            program.wait_idle(0.3)
            return
    raise Failure(f"no line drawn near {fx},{fy}")


def areas_of(elements):
    return [tuple(float(v) for v in e[1:]) for e in elements if e[0] == "area-fill"]


def scenario_area_with_hole(tier):
    """A hatched area with a hole: the boundary and the hole are squares of clicked lines, picked with
    the first area tool (chosen from the tool menu); a wrong pick is taken back with Delete; the hatch
    is typed. The saved drawing holds the area with its hole, Undo takes it away and Redo brings it
    back."""
    program = Program(tier, "area")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    outer = [((0.15, 0.7), (0.65, 0.7)), ((0.6, 0.75), (0.6, 0.25)), ((0.65, 0.3), (0.15, 0.3)),
             ((0.2, 0.25), (0.2, 0.75))]
    inner = [((0.28, 0.55), (0.47, 0.55)), ((0.45, 0.57), (0.45, 0.43)), ((0.47, 0.45), (0.28, 0.45)),
             ((0.3, 0.43), (0.3, 0.57))]
    for a, b in outer + inner:
        draw_clicked_line(program, doc, a, b)
    choose_tool(program, doc, 9, 0, where=(0.8, 0.5))  # Areas: hatched
    for fx, fy, vertical in ((0.4, 0.7, False), (0.6, 0.5, True), (0.4, 0.3, False), (0.2, 0.5, True)):
        click_line_near(program, doc, fx, fy, vertical)
    program.desk.key("Return")
    program.wait_idle(0.3)
    click_line_near(program, doc, 0.4, 0.7, False)  # a wrong pick, taken back
    program.desk.key("BackSpace")
    program.wait_idle(0.3)
    for fx, fy, vertical in ((0.375, 0.55, False), (0.45, 0.5, True), (0.375, 0.45, False), (0.3, 0.5, True)):
        click_line_near(program, doc, fx, fy, vertical)
    program.desk.key("Return")
    program.wait_idle(0.3)
    program.desk.key("Return")  # no more holes
    program.wait_idle(0.3)
    type_point(program, "3,45,0")
    program.wait_idle(0.5)
    os.makedirs(tier.output, exist_ok=True)
    tier.desk.screenshot().save_png(os.path.join(tier.output, "area-with-hole.png"))
    path = os.path.join(tier.scratch, "Area.cadx")
    save_through_panel(program, path)
    areas = areas_of(dump(tier, path))
    check(areas == [(-1, 3, 1)], f"the saved drawing holds the areas {areas}, not one hatched with a hole")
    program.desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    program.desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    check(areas_of(dump(tier, path)) == [], "Undo did not take the area away")
    program.desk.key("ctrl+shift+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    program.desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    check(areas_of(dump(tier, path)) == [(-1, 3, 1)], "Redo did not bring the area back")


def polylines_of(elements):
    return [(int(e[1]), [(float(e[i]), float(e[i + 1])) for i in range(2, len(e), 2)])
            for e in elements if e[0] == "polyline-points"]


def scenario_point_list_tools(tier):
    """An open polyline of three clicked points ended with Return and a closed one of three typed
    points ended with 1, then a vertex of the first moved by two clicks (tools chosen from the tool
    menu); the saved drawing holds them, and Undo puts the vertex back alone. Then the clicked
    polyline and a line closing it become one closed polyline."""
    program = Program(tier, "polylines")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk

    def save_again():
        mtime = os.stat(path).st_mtime_ns
        desk.key("ctrl+s")
        program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)

    def click(fx, fy):
        x, y, w, h = desk.geometry(doc)
        desk.click(x + int(fx * w), y + int(fy * h))
        program.wait_idle(0.2)

    choose_tool(program, doc, 10, 0)  # Point lists: polyline
    for point in ((0.3, 0.35), (0.6, 0.35), (0.6, 0.6)):
        click(*point)
    desk.key("Return")
    program.wait_idle(0.3)
    choose_tool(program, doc, 10, 0)
    for text in ("10,10", "40,10", "25,30", "1"):
        type_point(program, text)
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Polylines.cadx")
    save_through_panel(program, path)
    drawn = polylines_of(dump(tier, path))
    check(len(drawn) == 2 and len(drawn[0][1]) == 3, f"the saved drawing holds the polylines {drawn}")
    check(drawn[1] == (0, [(10, 10), (40, 10), (25, 30), (10, 10)]), f"the typed polyline is closed: {drawn[1]}")
    clicked = drawn[0][1]

    choose_tool(program, doc, 10, 4)  # Point lists: move vertex
    click(0.6, 0.35)
    click(0.7, 0.45)
    os.makedirs(tier.output, exist_ok=True)
    desk.screenshot().save_png(os.path.join(tier.output, "polylines.png"))
    save_again()
    moved = polylines_of(dump(tier, path))
    check(len(moved) == 2 and moved[1] == drawn[1], f"the typed polyline stays as it was: {moved}")
    points = moved[0][1] if moved else []
    check(len(points) == 3 and points[0] == clicked[0] and points[2] == clicked[2] and points[1] != clicked[1],
          f"one vertex of {clicked} moved: {points}")
    check(points[1][0] > clicked[1][0] and points[1][1] < clicked[1][1], f"the vertex moved right and down: {points}")
    desk.key("ctrl+z")
    program.wait_idle(0.3)
    save_again()
    undone = polylines_of(dump(tier, path))
    check(undone == drawn, f"after Undo the polylines are {undone}")

    # A line from the last clicked point back to the first closes a region with the polyline; tool 9
    # takes the polyline's run between its ends and the line, and puts one closed polyline in their place.
    choose_tool(program, doc, 0, 0)  # Lines: two points
    click(0.6, 0.6)
    click(0.3, 0.35)
    choose_tool(program, doc, 10, 9)  # Point lists: polyline from boundary
    for point in ((0.3, 0.35), (0.6, 0.6), (0.45, 0.475)):
        click(*point)
    desk.key("Return")
    program.wait_idle(0.5)
    desk.screenshot().save_png(os.path.join(tier.output, "polyline-from-boundary.png"))
    save_again()
    elements = dump(tier, path)
    traced = polylines_of(elements)
    check(not lines_of(elements), f"the boundary's line is gone: {lines_of(elements)}")
    check(len(traced) == 2 and traced[0] == drawn[1], f"the typed polyline stays, the clicked one goes: {traced}")
    closed = traced[-1][1] if traced else []
    check(len(closed) == 4 and closed[0] == closed[-1] and sorted(closed[:3]) == sorted(clicked),
          f"the new polyline closes the clicked points {clicked}: {closed}")
    program.quit()


def scenario_delete_tools(tier):
    """The delete tools chosen from the tool menu: a kind name that is no kind brings its alert, which
    Return closes; "arc" then deletes the circle at once, and a click deletes one of two lines; the
    saved drawing holds the other line alone, and Undo brings the clicked line back."""
    program = Program(tier, "delete")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    draw_clicked_line(program, doc, (0.2, 0.5), (0.6, 0.5))
    choose_tool(program, doc, 1, 0, where=(0.5, 0.8))  # circles: centre and radius
    for text in ("40,40", "25"):
        type_point(program, text)
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Delete.cadx")
    save_through_panel(program, path)
    before = dump(tier, path)
    lines = sorted(lines_of(before))
    check(len(lines) == 2 and sum(1 for e in before if e[0] == "arc") == 1,
          f"two lines and a circle were not drawn: {before}")

    choose_tool(program, doc, 8, 1, where=(0.5, 0.8))  # Delete: at once
    type_point(program, "circle")
    dismiss_alert_with_return(program)
    program.wait_idle(0.3)
    type_point(program, "arc")
    program.wait_idle(0.3)
    choose_tool(program, doc, 8, 0, where=(0.5, 0.8))  # Delete: a picked element
    x, y, w, h = desk.geometry(doc)
    desk.click(x + int(0.4 * w), y + int(0.3 * h))  # the upper line
    program.wait_idle(0.5)
    os.makedirs(tier.output, exist_ok=True)
    tier.desk.screenshot().save_png(os.path.join(tier.output, "deleted.png"))
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    after = dump(tier, path)
    check(not any(e[0] == "arc" for e in after), f"the circle is still there: {after}")
    left = sorted(lines_of(after))
    check(len(left) == 1 and left[0] in lines, f"one of the lines {lines} should be left: {left}")
    desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    undone = dump(tier, path)
    check(sorted(lines_of(undone)) == lines and not any(e[0] == "arc" for e in undone),
          f"after Undo the drawing holds {undone}")
    program.quit()


def make_symbol_and_save(program, doc, path, name):
    """Symbols (the sixth title) > Make Symbol from Selection: a click on the upper of the two lines
    drawn at 0.3 and 0.5 of the window marks both, base point 0,0, the name; then Ctrl+S writes the
    drawing's file again."""
    x, y, w, h = program.desk.shown(doc)
    choose_from_menu(program, doc, 5, "Make Symbol from Selection")
    program.desk.click(x + int(0.4 * w), y + int(0.3 * h))
    program.wait_idle(0.3)
    type_point(program, "0,0")
    program.wait_idle(0.3)
    type_point(program, name)
    program.wait_idle(0.5)
    mtime = os.stat(path).st_mtime_ns
    program.desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)


def scenario_symbol_from_key(tier):
    """Symbols > define from a key: a click on one of two unkeyed lines marks both, a typed base point
    and name make the symbol, shown by an instance at the base point; Symbols > explode, a click on
    the instance and a typed yes give the two lines back; Escape leaves a command midway."""
    program = Program(tier, "symbols")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    draw_clicked_line(program, doc, (0.2, 0.5), (0.6, 0.5))
    path = os.path.join(tier.scratch, "Symbol.cadx")
    save_through_panel(program, path)
    lines = sorted(lines_of(dump(tier, path)))
    check(len(lines) == 2, f"two lines were not drawn: {lines}")
    x, y, w, h = desk.geometry(doc)

    make_symbol_and_save(program, doc, path, "Pump")
    defined = dump(tier, path)
    check(not lines_of(defined), f"the lines are still in the drawing: {defined}")
    instances = [tuple(float(v) for v in e[1:]) for e in defined if e[0] == "instance"]
    check(instances == [(0.0, 0.0)], f"the symbol is not shown at its base point: {instances}")

    # Escape midway: define again, a click marks, Escape ends it and nothing changes.
    choose_from_menu(program, doc, 5, "Make Symbol from Selection")
    desk.click(x + int(0.4 * w), y + int(0.3 * h))
    program.wait_idle(0.3)
    desk.key("Escape")
    program.wait_idle(0.3)
    check(not program.alerts(), "an alert after Escape")

    choose_from_menu(program, doc, 5, "Explode Symbol Instances")
    desk.click(x + int(0.4 * w), y + int(0.3 * h))
    program.wait_idle(0.3)
    type_point(program, "yes")  # in place of the proposed answer, selected
    program.wait_idle(0.5)
    os.makedirs(tier.output, exist_ok=True)
    tier.desk.screenshot().save_png(os.path.join(tier.output, "exploded.png"))
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    exploded = dump(tier, path)
    check(sorted(lines_of(exploded)) == lines, f"after exploding the drawing holds {exploded}")
    check(not any(e[0] == "instance" for e in exploded), f"the instance is still there: {exploded}")
    program.quit()


def write_back_and_check(tier, program, window, doc, path, name, lines, instances):
    """Closes a symbol window (which has the keys) answering Write Back (Return at alert 153), saves its
    drawing and checks the definition holds `lines` lines and each of the instances shows it."""
    desk = program.desk
    desk.key("ctrl+w")
    dismiss_alert_with_return(program)  # Write Back
    program.wait_window("the symbol window to close", lambda: window not in program.documents(), 5)
    wait_for("the drawing to take the keys", lambda: desk.active() == doc, 5)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    written = dump(tier, path)
    symbols = [e for e in written if e[0] == "symbol"]
    check(len(symbols) == 1 and symbols[0][1:3] == [name, str(lines)], f"the definition was not written back: {symbols}")
    check([e for e in written if e[0] == "instance-of"] == [["instance-of", name]] * instances,
          f"the instances do not show the new definition: {written}")


def scenario_symbol_from_palette(tier):
    """A symbol made from two lines is shown by name in the symbol palette (Window menu); a click on its
    row starts placing it, a click in the drawing and Return take the offered angle and scales, and the
    saved drawing holds a second instance where the click was. A double click on the row opens the symbol in
    a window of its own; a line drawn there and Write Back give both instances the new definition. The usage
    list saved onto a planted link into a missing folder is refused in an alert, the link kept; then saved."""
    program = Program(tier, "symbol-palette")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    draw_clicked_line(program, doc, (0.2, 0.5), (0.6, 0.5))
    path = os.path.join(tier.scratch, "Palette.cadx")
    save_through_panel(program, path)
    lowest = min(min(y1, y2) for x1, y1, x2, y2 in lines_of(dump(tier, path)))
    make_symbol_and_save(program, doc, path, "Valve")
    check([e[0] for e in dump(tier, path) if e[0] in ("line", "instance")] == ["instance"],
          f"the lines did not become one symbol: {dump(tier, path)}")

    show_palette_from_window_menu(program, doc, 16)
    palette = program.wait_window("the symbol palette", lambda: next(
        (w for w, p in program.palettes() if p["title"] == "Symbols"), None))
    program.wait_settled(palette, steady=0.5)
    px, py, pw, ph = desk.geometry(palette)
    shoot(tier, "symbol-palette-names")
    desk.click(px + 20, py + 5)  # the first row: Valve
    program.wait_idle(0.8)  # longer than a double-click
    check(not program.alerts(), "an alert after the palette's click")
    x, y, w, h = desk.geometry(doc)
    desk.click(x + int(0.5 * w), y + int(0.7 * h))
    program.wait_idle(0.3)
    desk.key("Return")  # angle 0, scales 1 as offered
    program.wait_idle(0.3)
    desk.key("Escape")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    instances = [tuple(float(v) for v in e[1:]) for e in dump(tier, path) if e[0] == "instance"]
    check(len(instances) == 2 and (0.0, 0.0) in instances,
          f"the palette's click placed no second instance: {instances}")
    placed = next(p for p in instances if p != (0.0, 0.0))
    check(placed[1] < lowest, f"the instance is not below the symbol's lines as clicked: {placed}")
    check(not program.alerts(), "an alert stayed")

    # A double click on the row opens the symbol in a window of its own; a line drawn there and the
    # close answered with Write Back give both instances the new definition.
    before = program.documents()
    desk.move(px + 20, py + 5)
    desk.x("xdotool", "click", "--repeat", "2", "--delay", "80", "1", check_rc=True)
    window = program.wait_new_document(before)
    program.wait_settled(window, steady=0.5)
    title = desk.props(window)["title"]
    check("Valve" in title, f"the double click opened {title!r}")
    draw_clicked_line(program, window, (0.2, 0.8), (0.7, 0.8))
    write_back_and_check(tier, program, window, doc, path, "Valve", 3, 2)
    check(not program.alerts(), "an alert stayed")

    # Symbols > Symbol Usage…, Save All… onto a link into a folder that is gone: the alert says so and
    # the link stays as it was; then a real name gets the list.
    planted = os.path.join(tier.scratch, "Planted.LST")
    gone = os.path.join(tier.scratch, "gone", "Usage.LST")
    os.symlink(gone, planted)
    written_list = os.path.join(tier.scratch, "Usage.LST")
    choose_from_menu(program, doc, 5, "Symbol Usage…")
    usage = program.wait_window("dialog 179", lambda: (list(dict(program.dialogs())) or [None])[0])
    for target, fails in ((planted, True), (written_list, False)):
        click_dialog_item(program, usage, 48, 236, 68, 344)  # Save All…
        panel = program.wait_window("the list's Save panel",
                                    lambda: next((w for w in program.panels() if w != usage), None))
        wait_for("the Save panel to take the keys", lambda: desk.active() == panel, 5)
        desk.key("ctrl+a")
        desk.type(target)
        desk.key("Return")
        if fails:
            dismiss_alert_with_return(program)
            check(os.readlink(planted) == gone and not os.path.exists(os.path.dirname(gone)),
                  "the planted link was changed or followed into a made folder")
        else:
            program.wait_window("the list to be written", lambda: os.path.exists(target))
    with open(written_list, "rb") as f:
        check(f.read() == b"Valve\t2\r", "the usage list's file is not the one expected")
    wait_for("the usage dialog to have the keys again", lambda: desk.active() == usage, 5)
    desk.key("Return")
    program.wait_window("dialog 179 to close", lambda: not program.dialogs(), 5)
    check(not program.alerts(), "an alert stayed")
    program.quit()


def scenario_symbol_window(tier):
    """Symbols > Edit Symbol Definition with a typed name opens the symbol in a window of its own; a line
    drawn there and the close answered with Write Back (Return, alert 153) give the saved drawing's
    definition the new line, which its instance shows; the drawing refuses to close meanwhile."""
    program = Program(tier, "symbol-window")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    draw_clicked_line(program, doc, (0.2, 0.5), (0.6, 0.5))
    path = os.path.join(tier.scratch, "SymbolWindow.cadx")
    save_through_panel(program, path)
    make_symbol_and_save(program, doc, path, "Pump")
    defined = dump(tier, path)
    check(["symbol", "Pump", "2"] == [e for e in defined if e[0] == "symbol"][0][:3], f"no symbol Pump: {defined}")

    before = program.documents()
    choose_from_menu(program, doc, 5, "Edit Symbol Definition")
    type_point(program, "Pump")
    window = program.wait_new_document(before)
    program.wait_settled(window, steady=0.5)
    title = desk.props(window)["title"]
    check("Pump" in title, f"the symbol window is titled {title!r}")
    draw_clicked_line(program, window, (0.2, 0.8), (0.7, 0.8))
    os.makedirs(tier.output, exist_ok=True)
    tier.desk.screenshot().save_png(os.path.join(tier.output, "symbol-window.png"))

    # The drawing (Window menu, Ctrl+1) refuses to close while its symbol is open.
    desk.key("ctrl+1")
    wait_for("the drawing to take the keys", lambda: desk.active() == doc, 5)
    desk.key("ctrl+w")
    dismiss_alert_with_return(program)
    check(doc in program.documents(), "the drawing closed while its symbol was open")

    desk.key("ctrl+2")
    wait_for("the symbol window to take the keys", lambda: desk.active() == window, 5)
    write_back_and_check(tier, program, window, doc, path, "Pump", 3, 1)
    program.quit()


def library_dialog(program, doc):
    """Symbols > Symbol Library…: the dialog and the place of its content's origin."""
    choose_from_menu(program, doc, 5, "Symbol Library…")
    dialog = wait_dialog(program, "Symbol Library")
    return dialog, program.desk.shown(dialog)[:2]


def scenario_symbol_library(tier):
    """A symbol defined in one drawing goes through a new library, made with the library dialog's New…
    in the real Save panel, into a second drawing (the library stays open between the two), where
    Symbols > Place with an empty field chooses it from the symbol list and a click places it."""
    program = Program(tier, "symbol-library")
    program.wait_window("the application window", program.application_window)
    first = new_document(program)
    program.wait_settled(first, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, first, (0.2, 0.3), (0.6, 0.3))
    draw_clicked_line(program, first, (0.2, 0.5), (0.6, 0.5))
    path = os.path.join(tier.scratch, "Pumps.cadx")
    save_through_panel(program, path)
    ends = [p for x1, y1, x2, y2 in lines_of(dump(tier, path)) for p in ((x1, y1), (x2, y2))]
    check(len(ends) == 4, f"two lines were not drawn: {ends}")
    # The end clicked at (0.2, 0.3): leftmost, and the upper of the two there.
    clicked = max((p for p in ends if p[0] == min(ends)[0]), key=lambda p: p[1])
    x, y, w, h = desk.geometry(first)
    make_symbol_and_save(program, first, path, "Pump")
    program.wait_idle(0.3)
    check([e[0] for e in dump(tier, path) if e[0] in ("line", "instance")] == ["instance"],
          f"the lines did not become one symbol: {dump(tier, path)}")

    # New… in the library dialog: the Save panel, then the drawing's list by Tab and Pump copied over.
    library, (lx, ly) = library_dialog(program, first)
    desk.click(lx + 410, ly + 326)  # New…
    panel = program.wait_window("the library's Save panel",
                                lambda: next((w for w in program.panels() if w != library), None))
    wait_for("the Save panel to take the keys", lambda: desk.active() == panel, 5)
    lib = os.path.join(tier.scratch, "Plant.lib")
    desk.key("ctrl+a")
    desk.type(lib)
    desk.key("Return")
    program.wait_window("the library to be made", lambda: os.path.exists(lib) and panel not in dict(
        program.dialogs()))
    wait_for("the library dialog to have the keys again", lambda: desk.active() == library, 5)
    program.wait_idle(0.5)
    empty = os.path.getsize(lib)
    desk.key("Tab")
    desk.type("p")  # type-selects "Pump (1)"
    program.wait_idle(0.3)
    desk.click(lx + 290, ly + 70)  # Copy to Library
    program.wait_window("Pump to be written into the library", lambda: os.path.getsize(lib) > empty)
    program.wait_idle(0.5)
    shoot(tier, "symbol-library-copied")
    desk.key("Return")  # Done
    program.wait_window("the library dialog to close", lambda: not program.dialogs(), 5)

    # A second drawing: the library is still open; one click on its list's first row chooses Pump,
    # copied into the drawing.
    second = new_document(program)
    program.wait_settled(second, steady=0.5)
    library, (lx, ly) = library_dialog(program, second)
    desk.click(lx + 464, ly + 56)
    program.wait_idle(0.3)
    desk.click(lx + 290, ly + 70)  # Copy to Drawing
    program.wait_idle(0.5)
    shoot(tier, "symbol-library-into-second")
    desk.key("Return")
    program.wait_window("the library dialog to close", lambda: not program.dialogs(), 5)

    # Place: Return on the empty field opens the symbol list; Pump chosen, a click places it, Return
    # takes the offered angle and scales.
    choose_from_menu(program, second, 5, "Place Symbol")
    program.wait_idle(0.3)
    desk.key("Return")
    wait_dialog(program, "Choose Symbol")
    desk.type("p")
    desk.key("Return")
    program.wait_window("the symbol list to close", lambda: not program.dialogs(), 5)
    program.wait_idle(0.3)
    # The view keeps its bottom left corner in a smaller window: the click at the first one's distance
    # from that corner.
    x2, y2, w2, h2 = desk.geometry(second)
    desk.click(x2 + int(0.2 * w), y2 + h2 - (h - int(0.3 * h)))
    program.wait_idle(0.3)
    desk.key("Return")
    program.wait_idle(0.3)
    desk.key("Escape")
    program.wait_idle(0.3)
    placed_path = os.path.join(tier.scratch, "Placed.cadx")
    save_through_panel(program, placed_path)
    views = window_view_of(tier, path), window_view_of(tier, placed_path)
    check(views[0] == views[1], f"the two drawings show different views, {views}: the click is not comparable")
    instances = [tuple(float(v) for v in e[1:]) for e in dump(tier, placed_path) if e[0] == "instance"]
    check(instances == [clicked], f"the placed instances are {instances}, not one at the clicked {clicked}")
    check(not program.alerts(), "an alert stayed")
    program.quit()


def panel_over_its_dialog(program, dialog, item, what):
    """A click on the dialog's item (its rectangle in the resource) opens a file panel: it takes the keys
    and the window manager stacks it above the dialog; Escape closes it and gives the dialog the keys."""
    desk = program.desk
    click_dialog_item(program, dialog, *item)
    panel = program.wait_window(f"the panel of {what}", lambda: next((w for w in program.panels() if w != dialog),
                                                                      None))
    wait_for(f"the panel of {what} to take the keys", lambda: desk.active() == panel, 5)
    program.wait_settled(panel, steady=0.3)
    order = desk.stacking()
    check(panel in order and dialog in order and order.index(panel) > order.index(dialog),
          f"the panel of {what} opened underneath its dialog")
    desk.key("Escape")
    program.wait_window(f"the panel of {what} to close", lambda: panel not in dict(program.dialogs()), 5)
    wait_for(f"the dialog to have the keys after {what}", lambda: desk.active() == dialog, 5)


def close_by_escape(program, dialog, what):
    program.desk.key("Escape")
    program.wait_window(f"{what} to close on Escape", lambda: dialog not in dict(program.dialogs()), 5)


def scenario_panels_over_dialogs(tier):
    """The file panels of Symbol Usage (Save All…), Symbol Library (New…) and Formula Variables (Load…)
    open above their dialogs; Escape closes each panel, then Symbol Usage, Symbol Library and the About
    box; each of four drawings opened by File > Open comes to the front and keeps the keys."""
    program = Program(tier, "panels-over")
    desk = program.desk
    doc = first_document(program)
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    draw_clicked_line(program, doc, (0.2, 0.5), (0.6, 0.5))
    path = os.path.join(tier.scratch, "Plates.cadx")
    save_through_panel(program, path)
    make_symbol_and_save(program, doc, path, "Plate")

    choose_from_menu(program, doc, 5, "Symbol Usage…")
    usage = wait_dialog(program, "Symbol Usage")
    panel_over_its_dialog(program, usage, (48, 236, 68, 344), "Save All…")
    close_by_escape(program, usage, "Symbol Usage")

    library, _ = library_dialog(program, doc)
    panel_over_its_dialog(program, library, (316, 364, 336, 456), "New…")
    close_by_escape(program, library, "Symbol Library")

    choose_from_menu(program, doc, 2, "Formula Variables…")
    variables = wait_dialog(program, "Formula Variables")
    panel_over_its_dialog(program, variables, (164, 340, 184, 450), "Load…")
    close_by_escape(program, variables, "Formula Variables")

    choose_from_menu(program, doc, 0, "About Draftwerk…")
    close_by_escape(program, wait_dialog(program, "About Draftwerk"), "the About box")
    wait_for("the drawing to have the keys again", lambda: desk.active() == doc, 5)

    for n in range(1, 5):
        copy = os.path.join(tier.scratch, f"Opened{n}.cadx")
        shutil.copyfile(path, copy)
        before = program.documents()
        open_through_panel(program, copy)
        window = program.wait_new_document(before)
        program.wait_idle(0.5)
        mine = [w for w in desk.stacking() if w in program.documents()]
        check(desk.active() == window and mine[-1] == window,
              f"Opened{n}.cadx opened behind another drawing (stacking {mine}, active {desk.active()}, "
              f"opened {window})")
    check(not program.alerts(), "an alert stayed")
    program.quit()


def shapes_of(elements):
    return sorted((int(e[1]), int(e[2]), tuple(round(float(v), 6) for v in e[3:]))
                  for e in elements if e[0] == "polyline-shape")


def scenario_shape_tools(tier):
    """A rounded rectangle, a hexagon and an ellipse from the editing tools (chosen from the tool menu,
    every value typed), then every element locked by typing E into the lock tool; the saved drawing
    holds the three shapes locked, and Undo unlocks them in one step and then takes the ellipse away."""
    program = Program(tier, "shapes")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    choose_tool(program, doc, 11, 3)  # Editing: rectangle
    for text in ("20,20", "40,20", "5"):
        type_point(program, text)
    choose_tool(program, doc, 11, 4)  # Editing: regular polygon
    for text in ("100,30", "15", "6", "0"):
        type_point(program, text)
    choose_tool(program, doc, 11, 2)  # Editing: ellipse
    for text in ("40,80", "20", "10", "0", "360"):
        type_point(program, text)
    choose_tool(program, doc, 11, 6)  # Editing: lock
    type_point(program, "e")
    program.wait_idle(0.5)
    os.makedirs(tier.output, exist_ok=True)
    tier.desk.screenshot().save_png(os.path.join(tier.output, "shapes.png"))
    path = os.path.join(tier.scratch, "Shapes.cadx")
    save_through_panel(program, path)
    shapes = shapes_of(dump(tier, path))
    hexagon = tuple(v for k in range(7) for v in (round(100 + 15 * math.cos(math.pi * (k % 6) / 3), 6),
                                                  round(30 + 15 * math.sin(math.pi * (k % 6) / 3), 6)))
    want = [(0, 1, hexagon), (11, 1, (20, 70, 60, 70, 60, 90, 20, 90)), (12, 1, (20, 20, 60, 20, 60, 40, 20, 40))]
    check(shapes == want, f"the saved drawing holds the shapes {shapes}, not {want}")

    def saved_again():
        mtime = os.stat(path).st_mtime_ns
        program.desk.key("ctrl+s")
        program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
        return shapes_of(dump(tier, path))

    program.desk.key("ctrl+z")
    program.wait_idle(0.3)
    shapes = saved_again()
    check(shapes == [(k, 0, p) for k, _, p in want], f"after Undo the shapes are {shapes}, not unlocked")
    program.desk.key("ctrl+z")
    program.wait_idle(0.3)
    shapes = saved_again()
    check([k for k, _, _ in shapes] == [0, 12], f"after a second Undo the shapes are {shapes}")
    program.quit()


def line_layers_of(elements):
    return sorted(int(e[3]) for e in elements if e[0] == "line-attributes")


def scenario_layers_from_menu(tier):
    """Layers > Move Elements to Layer takes the source layer from a clicked line and the target typed;
    Layers > Copy Layer copies that layer two layers up from three typed numbers; the saved drawing
    holds the line on layer 7 and its copy on layer 9, and Undo takes the copy back."""
    program = Program(tier, "layers")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.4), (0.6, 0.4))
    program.wait_idle(0.3)
    desk.key("Escape")
    choose_from_menu(program, doc, 3, "Move Elements to Layer")
    x, y, w, h = desk.geometry(doc)
    desk.click(x + int(0.4 * w), y + int(0.4 * h))  # the line gives the layer to move from
    program.wait_idle(0.3)
    type_point(program, "7")
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Layers.cadx")
    save_through_panel(program, path)
    moved = dump(tier, path)
    check(line_layers_of(moved) == [7], f"the line is not on layer 7: {moved}")

    choose_from_menu(program, doc, 3, "Copy Layer")
    type_point(program, "7,7,2")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    copied = dump(tier, path)
    check(line_layers_of(copied) == [7, 9] and len(set(lines_of(copied))) == 1,
          f"the copy on layer 9 is missing: {copied}")
    desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    undone = dump(tier, path)
    check(line_layers_of(undone) == [7], f"after Undo the drawing holds {undone}")
    program.quit()


def scenario_title_block_on_new(tier):
    """With the title block asked for on New, dialog 146 opens over the new drawing; the fields typed
    are kept, and the paper format "A3" brings its template: the sheet's edge and the title block
    on layer 1023, saved with the drawing."""
    program = Program(tier, "title-block", title_block_on_new=True)
    program.wait_window("the application window", program.application_window)
    program.desk.key("ctrl+n")
    dialog = program.wait_window("the Title Block dialog", lambda: next(
        (w for w, p in program.dialogs() if p["title"] == "Title Block"), None))
    wait_for("the dialog to take the keys", lambda: program.desk.active() == dialog, 5)
    program.desk.type("D-100")
    # Row by row: the fields stand in two columns, the paper format on the left of the sixth row.
    for _ in range(10):
        program.desk.key("Tab")
    program.desk.type("A3")
    program.desk.key("Return")
    program.wait_window("the dialog to close", lambda: not program.dialogs())
    doc = program.wait_window("the new drawing", lambda: (program.documents() or [None])[0])
    program.wait_settled(doc, steady=0.5)
    path = os.path.join(tier.scratch, "Titled.cadx")
    save_through_panel(program, path)
    elements = dump(tier, path)
    lines = lines_of(elements)
    check(lines, "the drawing holds no lines of the template")
    right = max(max(l[0], l[2]) for l in lines)
    top = max(max(l[1], l[3]) for l in lines)
    check((right, top) == (420.0, 297.0), f"the template's sheet reaches {(right, top)}, not A3")
    layers = {int(e[3]) for e in elements if e[0] == "line-attributes"}
    check(layers == {1023}, f"the template's lines lie on layers {layers}")
    program.quit()


def scenario_keys_from_menu(tier):
    """Keys > Give Key to Selection gives a clicked line a typed key; File > Export > Save Elements As…
    writes the chosen line alone; Keys > Remove a Key tells of a line without a key in an alert, then
    takes the key away after yes, and Undo gives it back."""
    program = Program(tier, "keys")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    draw_clicked_line(program, doc, (0.2, 0.5), (0.6, 0.5))
    x, y, w, h = desk.geometry(doc)
    first, second = (x + int(0.4 * w), y + int(0.3 * h)), (x + int(0.4 * w), y + int(0.5 * h))

    choose_from_menu(program, doc, 4, "Give Key to Selection")
    desk.click(*first)
    type_point(program, "5")
    program.wait_idle(0.3)

    # File > Export > Save Elements As…: every line by its kind name, the second clicked out again.
    choose_from_menu(program, doc, 1, "Export", "Save Elements As…")
    type_point(program, "line")
    program.wait_idle(0.3)
    desk.click(*second)
    program.wait_idle(0.3)
    chosen = os.path.join(tier.scratch, "Chosen.cadx")
    desk.key("Return")
    panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
    wait_for("the Save panel to take the keys", lambda: desk.active() == panel, 5)
    desk.key("ctrl+a")
    desk.type(chosen)
    desk.key("Return")
    program.wait_window(f"{chosen} to be written", lambda: os.path.exists(chosen) and not program.panels())
    saved = dump(tier, chosen)
    check(len(lines_of(saved)) == 1 and line_attributes_of(saved)[0][3] == 5,
          f"the saved selection holds {saved}")

    path = os.path.join(tier.scratch, "Keys.cadx")
    save_through_panel(program, path)
    keys = sorted(a[3] for a in line_attributes_of(dump(tier, path)))
    check(keys == [0, 5], f"the keys of the lines are {keys}")

    choose_from_menu(program, doc, 4, "Remove a Key")
    desk.click(*second)
    dismiss_alert_with_return(program)
    desk.click(*first)
    program.wait_idle(0.3)
    type_point(program, "yes")  # over the proposed answer, which is selected
    program.wait_idle(0.3)
    for expected in ([0, 0], [0, 5]):
        if expected == [0, 5]:
            desk.key("ctrl+z")
            program.wait_idle(0.3)
        mtime = os.stat(path).st_mtime_ns
        desk.key("ctrl+s")
        program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
        keys = sorted(a[3] for a in line_attributes_of(dump(tier, path)))
        check(keys == expected, f"the keys of the lines are {keys}, not {expected}")
    program.quit()


def scenario_scale_drawing_from_line(tier):
    """File > Output Areas > Scale Drawing from a Line: a clicked line and half its length typed halve
    the whole drawing about the origin; Undo brings the drawing back as it was."""
    program = Program(tier, "scale")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    draw_clicked_line(program, doc, (0.3, 0.5), (0.5, 0.6))
    path = os.path.join(tier.scratch, "Scaled.cadx")
    save_through_panel(program, path)
    before = sorted(lines_of(dump(tier, path)))
    check(len(before) == 2, f"two lines were not drawn: {before}")
    first = next(l for l in before if abs(l[1] - l[3]) < 1e-6)
    length = abs(first[2] - first[0])
    choose_from_menu(program, doc, 1, "Output Areas", "Scale Drawing from a Line")
    x, y, w, h = program.desk.geometry(doc)
    program.desk.click(x + int(0.4 * w), y + int(0.3 * h))
    program.wait_idle(0.3)
    type_point(program, f"{length / 2:.9f}")
    program.wait_idle(0.5)

    def saved_again():
        mtime = os.stat(path).st_mtime_ns
        program.desk.key("ctrl+s")
        program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
        return sorted(lines_of(dump(tier, path)))

    halved = saved_again()
    expected = sorted(tuple(v / 2 for v in l) for l in before)
    check(len(halved) == 2 and all(abs(a - b) < 1e-6 for l, e in zip(halved, expected) for a, b in zip(l, e)),
          f"the drawing {before} was not halved: {halved}")
    program.desk.key("ctrl+z")
    program.wait_idle(0.3)
    undone = saved_again()
    check(all(abs(a - b) < 1e-9 for l, e in zip(undone, before) for a, b in zip(l, e)) and len(undone) == 2,
          f"after Undo the drawing holds {undone}, not {before}")
    program.quit()


def scenario_pdf_area_to_clipboard(tier):
    """File > Output Areas > PDF Area from Two Corners takes two clicked corners; Copy PDF Area to
    Clipboard puts a one-page PDF of the area's size on the clipboard, which another program (xclip)
    reads."""
    program = Program(tier, "pdf-area")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
    desk.key("Escape")
    program.wait_idle(0.3)
    choose_from_menu(program, doc, 1, "Output Areas", "PDF Area from Two Corners")
    draw_clicked_line(program, doc, (0.2, 0.2), (0.7, 0.7))
    choose_from_menu(program, doc, 1, "Output Areas", "Copy PDF Area to Clipboard")
    program.wait_idle(0.5)
    path = os.path.join(tier.scratch, "clip.pdf")

    def clipboard_pdf():
        with open(path, "wb") as out:
            subprocess.run(["xclip", "-selection", "clipboard", "-t", "application/pdf", "-o"],
                           env=desk.env, stdout=out, stderr=subprocess.DEVNULL, timeout=scaled(20))
        with open(path, "rb") as written:
            return written.read(5) == b"%PDF-"

    wait_for("the clipboard to hold the PDF", clipboard_pdf, 10)
    info = subprocess.run(["pdfinfo", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=scaled(20)).stdout
    pages = re.search(r"Pages:\s+(\d+)", info)
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    check(pages and pages.group(1) == "1" and size is not None, f"pdfinfo says {info}")
    width, height = float(size.group(1)), float(size.group(2))
    check(width > 10 and height > 10, f"the page is {width} x {height} points")
    save_through_panel(program, os.path.join(tier.scratch, "Area.cadx"))
    program.quit()


def scenario_paste_picture(tier):
    """A PNG another program put on the clipboard (xclip) is pasted with Ctrl+V: a click places it and
    Return takes the proposed size, its frame's 40 x 20 points times 0.35; the saved drawing holds one
    picture element of that size."""
    picture = os.path.join(tier.scratch, "Clip.png")
    write_png(picture, 40, 20, [b"\0" + bytes((30, 120, 200)) * 40 for _ in range(20)])
    with open(picture, "rb") as f:
        feeder = subprocess.Popen(["xclip", "-selection", "clipboard", "-t", "image/png", "-i"], env=tier.desk.env,
                                  stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        feeder.wait(timeout=scaled(10))
    held = lambda: "image/png" in tier.desk.x("xclip", "-selection", "clipboard", "-t", "TARGETS", "-o")
    wait_for("xclip to offer the image", held, 5)
    program = Program(tier, "paste-picture")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    desk.key("ctrl+v")
    program.wait_idle(0.3)
    x, y, w, h = desk.geometry(doc)
    desk.click(x + int(0.3 * w), y + int(0.6 * h))
    program.wait_idle(0.3)
    desk.key("Return")
    program.wait_idle(0.5)
    path = os.path.join(tier.scratch, "Pasted.cadx")
    save_through_panel(program, path)
    pictures = [points for kind, points in polylines_of(dump(tier, path)) if kind == 10]
    check(len(pictures) == 1 and len(pictures[0]) == 2, f"the saved drawing holds the pictures {pictures}")
    (x1, y1), (x2, y2) = pictures[0]
    width, height = x2 - x1, y2 - y1
    check(abs(width - 14) < 1e-6 and abs(height - 7) < 1e-6, f"the picture is {width} x {height}, not 14 x 7")
    program.quit()


def open_settings_dialog(program, doc, title):
    """Settings > the item of the title, which opens the dialog of that title."""
    choose_from_menu(program, doc, 6, title + "…")
    window, props = program.wait_window("a settings dialog", lambda: (program.dialogs() or [None])[0])
    check(props["title"] == title, f"Settings > {title}… opened the dialog {props['title']!r}")
    return window


def scenario_pens_dialog_height(tier):
    """Settings > Pens… is shown whole while new elements take their pen's attributes; choosing the
    current attributes shrinks it to its mode choice and buttons, 80 pixels high, and choosing the
    pens again gives it back its height; it stays on the screen and Escape closes it."""
    program = Program(tier, "pens")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    dialog = open_settings_dialog(program, doc, "Pens")
    wait_for("the dialog to take the keys", lambda: desk.active() == dialog, 5)
    check_on_screen(desk, dialog, "the pen dialog")
    x, y, w, full = desk.geometry(dialog)
    check(full == 330, f"the pen dialog is {full} pixels high, not 330")
    desk.click(x + 40, y + 21)  # new elements take the current attributes
    wait_for("the dialog to shrink to 80 pixels", lambda: desk.geometry(dialog)[3] == 80, 5)
    check_on_screen(desk, dialog, "the short pen dialog")
    desk.click(x + 40, y + 45)  # they take their pen's again
    wait_for("the dialog to grow back", lambda: desk.geometry(dialog)[3] == full, 5)
    desk.key("Escape")
    program.wait_window("the pen dialog to close", lambda: not program.dialogs(), 5)
    program.quit()


def scenario_dimension_pen_refused(tier):
    """Settings > Dimension Settings…, page 3: a dimension pen of 12 is refused in an alert that takes
    the keys and goes on Return; the pen field has the keys again with its text selected, so 5 typed
    replaces it and Return closes the dialog without a second alert; the drawing counts as changed."""
    program = Program(tier, "dimension-pen")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    dialog = open_settings_dialog(program, doc, "Dimension Settings")
    wait_for("the dialog to take the keys", lambda: desk.active() == dialog, 5)
    x, y, w, h = desk.geometry(dialog)
    desk.click(x + 158, y + 16)  # the page pop-up
    wait_for("the page menu to open", desk.popups, 5)
    desk.key("Up", "Return")  # the last page, with or without an item active when it opens
    wait_for("the page menu to close", lambda: not desk.popups(), 5)
    program.wait_idle(0.3)
    # From the text before the value past the text after it and the three boxes to the pen.
    desk.key("Tab", "Tab", "Tab", "Tab", "Tab")
    desk.type("12")
    desk.key("Return")
    dismiss_alert_with_return(program)
    wait_for("the dialog to have the keys again", lambda: desk.active() == dialog, 5)
    desk.type("5")
    desk.key("Return")
    program.wait_window("the dialog to close", lambda: not program.dialogs(), 5)
    check(not program.alerts(), "a second alert after the pen 5")
    # The settings changed the drawing: closing it asks, and Don't Save closes it.
    desk.key("ctrl+w")
    program.wait_window("the save-changes alert", lambda: (program.alerts() or [None])[0])
    desk.key("ctrl+d")
    program.wait_window("the drawing to close", lambda: not program.documents() and not program.alerts(), 5)
    program.quit()


def scenario_whole_number_refused(tier):
    """Settings > Pick Aperture…: 2.5 and then 12,5 typed into the aperture are each refused in an alert
    naming the character and that a whole number is wanted, which goes on Return; the dialog stays with the field's
    text selected, so 5 typed replaces it and Return closes the dialog without another alert; the drawing
    saved keeps the aperture 5."""
    alert_log = os.path.join(tier.scratch, "whole-number-alerts.log")
    program = Program(tier, "whole-number", extra_env={"DRAFTWERK_ALERT_LOG": alert_log})
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    dialog = open_settings_dialog(program, doc, "Pick Aperture")
    wait_for("the dialog to take the keys", lambda: desk.active() == dialog, 5)
    program.wait_idle(0.3)
    for refused in ("2.5", "12,5"):
        desk.type(refused)
        desk.key("Return")
        dismiss_alert_with_return(program)
        check(dialog in [w for w, _ in program.dialogs()], f"the dialog closed on {refused}")
        wait_for("the dialog to have the keys again", lambda: desk.active() == dialog, 5)
        program.wait_idle(0.3)
    desk.type("5")
    desk.key("Return")
    program.wait_window("the dialog to close", lambda: not program.dialogs(), 5)
    check(not program.alerts(), "an alert after the aperture 5")
    with open(alert_log, encoding="utf-8") as f:
        said = [line.rstrip("\n").split("\t", 1)[-1] for line in f]
    wanted = [f'The character "{c}" cannot be read here: this field takes a whole number.' for c in ".,"]
    check(said == wanted, f"the alerts said {said}")
    saved = os.path.join(tier.scratch, "Aperture.cadx")
    save_through_panel(program, saved)
    program.wait_idle(0.5)
    aperture = int(next(e for e in dump(tier, saved) if e[0] == "settings")[5])
    check(aperture == 5, f"the aperture saved is {aperture}, not 5")
    program.quit()


def scenario_dimension_fraction(tier):
    """Settings > Dimension Settings…, page 3: Numbers set to feet and inches enables the Fraction
    pop-up, which offers 1/2 to 1/256; its last item chosen from the keys, Return goes to the dialog and
    closes it; the drawing saved keeps feet and inches to 1/256."""
    program = Program(tier, "dimension-fraction")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    dialog = open_settings_dialog(program, doc, "Dimension Settings")
    wait_for("the dialog to take the keys", lambda: desk.active() == dialog, 5)
    x, y, w, h = desk.geometry(dialog)
    # The page pop-up, then Numbers and Fraction on page 3: the last item of each, with or without an
    # item active when the menu opens.
    for what, at in (("page", (158, 16)), ("Numbers", (157, 210)), ("Fraction", (372, 210))):
        desk.click(x + at[0], y + at[1])
        menu = wait_for(f"the {what} menu to open", desk.popups, 5)
        if what == "Fraction":
            mx, my, mw, mh = menu[0][1]
            check(mh >= 8 * 14, f"the Fraction menu is {mh} pixels high: not its eight fractions")
        desk.key("Up", "Return")
        wait_for(f"the {what} menu to close", lambda: not desk.popups(), 5)
        program.wait_idle(0.3)
    desk.key("Return")
    program.wait_window("the dialog to close on Return", lambda: not program.dialogs(), 5)
    check(not program.alerts(), "an alert after the dimension settings")
    saved = os.path.join(tier.scratch, "Fraction.cadx")
    save_through_panel(program, saved)
    program.wait_idle(0.5)
    settings = next(e for e in dump(tier, saved) if e[0] == "settings")
    check(settings[6:8] == ["1", "8"], f"feet and inches and the fraction saved are {settings[6:8]}, not 1 and 8")
    program.quit()


def scenario_print_from_command_line(tier):
    """draftwerk --print with a missing file and a drawing without pages: each is told in an alert that
    Return closes, no window is left, and the program ends by itself with a failure status."""
    program = Program(tier, "print-make")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
    program.desk.key("Escape")
    drawing = os.path.join(tier.scratch, "NoPages.cadx")
    save_through_panel(program, drawing)
    program.quit()

    missing = os.path.join(tier.scratch, "Missing.cadx")
    printing = Program(tier, "print-run", ["--print", missing, drawing])
    dismiss_alert_with_return(printing)  # the missing file
    alert = printing.wait_window("the alert of the drawing without pages",
                                 lambda: (printing.alerts() or [None])[0])
    check_on_screen(printing.desk, alert, "the alert")
    wait_for("the alert to take the keys", lambda: printing.desk.active() == alert, 5)
    printing.desk.key("Return")
    try:
        status = printing.process.wait(scaled(15))
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after printing")
    tier.running.remove(printing)
    printing.stdout_file.close()
    printing.stderr_file.close()
    check(status == 1, f"the program ended with status {status}, not 1 for the files that failed")
    check(printing.stderr() == "", f"standard error of the run: {printing.stderr()!r}")


def print_dialog_from_page_list(program):
    """The page list (File > Print Page, open) answered with Return, then the system's print dialog with
    the keys: the dialog, and a function that waits for the PDF file a print into a file writes in the home
    folder and gives its path and what pdfinfo says of it."""
    desk = program.desk
    open_dialog(program, "Print Page")
    desk.key("Return")
    home = os.path.join(program.folder, "home")
    before = set(os.listdir(home))
    dialog = program.wait_window("the print dialog", lambda: next(
        (w for w, p in program.dialogs() if p["title"] not in ("Print Page", "Draftwerk")), None))
    wait_for("the print dialog to take the keys", lambda: desk.active() == dialog, 5)

    def written():
        for name in set(os.listdir(home)) - before:
            if name.endswith(".pdf"):
                path = os.path.join(home, name)
                info = subprocess.run(["pdfinfo", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      text=True, timeout=scaled(20)).stdout
                if "Pages:" in info:
                    return path, info
        return None

    return dialog, lambda: wait_for("the PDF file", written, 20)


def page_around_a_line(program, doc, line, corners):
    """A line typed from point to point, then File > Pages > New Page from Two Corners of the two corners
    typed; the points as the command field takes them ("x,y")."""
    for point in line:
        type_point(program, point)
    program.desk.key("Escape")
    program.wait_idle(0.3)
    choose_from_menu(program, doc, 1, "Pages", "New Page from Two Corners")
    for point in corners:
        type_point(program, point)
    program.wait_idle(0.3)


def print_page(program):
    """Command-P: the page list and the print dialog answered with Return; a function that waits for
    the PDF file written and gives its path and what pdfinfo says of it."""
    program.desk.key("ctrl+p")
    dialog, written = print_dialog_from_page_list(program)
    program.desk.key("Return")
    return dialog, written


def scenario_print_frame_into_pdf(tier):
    """File > Pages > New Page from Two Corners makes a frame of two typed corners around a typed
    line; File > Print Page… (Command-P) opens the page list, then the system's print dialog, which
    with no printer prints into a PDF file: one sheet of A4 that passes qpdf's check and shows the
    line."""
    # No print server: the dialog offers printing into a file, whatever the machine has installed.
    program = Program(tier, "print-frame", extra_env={"CUPS_SERVER": "/nonexistent/cups.sock"})
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    # Corners typed: 180 x 120 mm at 1:1 fit one sheet.
    page_around_a_line(program, doc, ("10,10", "150,100"), ("0,0", "180,120"))
    dialog, written = print_page(program)
    program.wait_window("the print dialog to close", lambda: dialog not in [w for w, _ in program.dialogs()])
    path, info = written()
    check(re.search(r"Pages:\s+1\b", info) and "595 x 842 pts" in info, f"pdfinfo says {info}")
    checked = subprocess.run(["qpdf", "--check", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, timeout=scaled(20)).stdout
    check("No syntax or stream encoding errors" in checked, f"qpdf says {checked}")
    gray = subprocess.run(["pdftoppm", "-r", "72", "-gray", path], stdout=subprocess.PIPE, timeout=scaled(20)).stdout
    pixels = gray[gray.index(b"255\n") + 4:] if b"255\n" in gray else b""
    check(pixels and min(pixels) < 160, f"the page shows no line (darkest {min(pixels) if pixels else None})")
    check(not program.alerts(), "an alert came up")
    save_through_panel(program, os.path.join(tier.scratch, "Printed.cadx"))
    program.quit()

def pdf_ink(path, page, columns=None, rows=None):
    """Dark pixels of a PDF page at 72 pixels an inch, within the columns and rows given."""
    gray = subprocess.run(["pdftoppm", "-r", "72", "-gray", "-f", str(page), "-l", str(page), path],
                          stdout=subprocess.PIPE, timeout=20).stdout
    head = gray.split(b"\n", 3)
    width, height = (int(v) for v in head[1].split())
    pixels = head[3]
    columns = columns or range(width)
    rows = rows or range(height)
    return sum(1 for r in rows for c in columns if pixels[r * width + c] < 160)


def scenario_pages_at_the_drawings_scale(tier):
    """At 1:50 (Settings > Drawing Format) a page made from two corners typed in the drawing's own
    lengths, 1000,2500 and 19000,13500 (360 x 220 mm on the sheet), prints through the print dialog on
    two A4 sheets with the line across it whole, not reduced once more by the scale. Then a page of the
    sheet's own size (210 x 297 mm) with a line 2 mm inside its edge brings the alert about the printer's
    margins before anything prints; Return (Reduce) prints it on one sheet with that line."""
    program = Program(tier, "print-scale", extra_env={"CUPS_SERVER": "/nonexistent/cups.sock"})
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    choose_from_menu(program, doc, 6, "Drawing Format…")
    open_dialog(program, "Drawing Format")
    desk.key("Tab", "Tab")  # the scale field, its text selected
    desk.type("0.02")
    desk.key("Return")
    program.wait_window("the dialog to close", lambda: not program.dialogs())
    page_around_a_line(program, doc, ("1000,8000", "19000,8000"), ("1000,2500", "19000,13500"))
    dialog, written = print_page(program)
    program.wait_window("the print dialog to close", lambda: dialog not in [w for w, _ in program.dialogs()])
    path, info = written()
    check(re.search(r"Pages:\s+2\b", info) and "595 x 842 pts" in info, f"not two sheets of A4: {info}")
    ink = pdf_ink(path, 1) + pdf_ink(path, 2)
    check(ink >= 1000, f"the 360 mm line (1020 points) left {ink} dark pixels on the two sheets")
    check(not program.alerts(), "an alert came up")
    os.remove(path)

    # The drawing closed without saving, a new one at 1:1.
    desk.key("ctrl+w")
    program.wait_window("the save-changes alert", lambda: (program.alerts() or [None])[0])
    desk.key("ctrl+d")
    program.wait_window("the drawing to close", lambda: not program.documents() and not program.alerts(), 5)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    page_around_a_line(program, doc, ("2,100", "2,200"), ("0,0", "210,297"))
    dialog, written = print_page(program)
    alert = program.wait_window("the question about the printer's margins",
                                lambda: (program.alerts() or [None])[0])
    wait_for("the question to take the keys", lambda: desk.active() == alert, 5)
    check_on_screen(desk, alert, "the question")
    shoot(tier, "margins-question")
    desk.key("Return")  # Reduce
    program.wait_window("the question to go", lambda: alert not in program.alerts(), 5)
    path, info = written()
    check(re.search(r"Pages:\s+1\b", info), f"not one sheet: {info}")
    # The line 2 mm inside the page's left edge, 5.7 points from the sheet's: printed reduced, it lies
    # in the printable area.
    ink = pdf_ink(path, 1, range(0, 40), range(300, 540))
    check(ink > 50, f"the line by the edge is not on the sheet ({ink} dark pixels)")
    desk.key("ctrl+w")
    program.wait_window("the save-changes alert", lambda: (program.alerts() or [None])[0])
    desk.key("ctrl+d")
    program.wait_window("the drawing to close", lambda: not program.documents() and not program.alerts(), 5)
    program.quit()


def frames_of(elements):
    """(kind, x1, y1, x2, y2, orientation) of each frame (page) saved."""
    return [(int(e[1]), *(float(v) for v in e[2:6]), int(e[6])) for e in elements if e[0] == "frame"]


def scenario_placed_page_on_a_landscape_sheet(tier):
    """A page placed with the mouse over a line, a circle and a text (File > Pages > Place Page, its
    lower-left corner dragged to about 280,-149, the elements in its upper half and partly beyond its top)
    is printed through the system's print dialog with Landscape chosen in its Properties: one sheet of A4
    lying across, the page turned onto it whole and nothing beyond the page's edges. The page keeps its
    own portrait sheet, in the saved drawing and in Print Options. On US Letter, too small for the page at
    its scale, the program asks first, and Yes prints it reduced on one sheet."""
    os.makedirs(tier.output, exist_ok=True)
    program = Program(tier, "placed-page", extra_env={"CUPS_SERVER": "/nonexistent/cups.sock"})
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    # The second line, short, lies beside the page: fitted to the window, the drawing shows the page's place.
    for a, b in (("300,50", "450,200"), ("262,-166", "264,-166")):
        type_point(program, a)
        type_point(program, b)
        desk.key("Escape")
    choose_tool(program, doc, 1, 0)  # circles: centre and radius
    type_point(program, "400,150")
    type_point(program, "30")
    choose_tool(program, doc, 3, 0)  # texts: at a point
    type_point(program, "320,100")
    program.wait_idle(0.3)
    desk.type("Valve")
    desk.key("Return")
    program.wait_idle(0.3)
    desk.key("ctrl+f")  # the whole drawing in the window
    program.wait_idle(0.5)
    path = os.path.join(tier.scratch, "Placed.cadx")
    save_through_panel(program, path)
    origin_x, origin_y, per_pixel = window_view_of(tier, path)

    # Window points of drawing points: the drawing area starts under the menu bar; the fitted extents
    # (262,-166)-(450,200) are centred in it, which gives its height.
    x, y, w, h = desk.geometry(doc)
    shot = desk.screenshot()
    bar_edge = next(yy for yy in range(y, y + 40)
                    if sum(shot.luminance(xx, yy) < 225 for xx in range(x, x + w)) > 0.8 * w)
    top = bar_edge + 1
    height = 2 * ((-166 + 200) / 2 - origin_y) / per_pixel

    def screen(px, py):
        return x + round((px - origin_x) / per_pixel), top + round(height - (py - origin_y) / per_pixel)

    choose_from_menu(program, doc, 1, "Pages", "Place Page")
    program.wait_idle(0.3)
    sx, sy = screen(280, -149)
    desk.move(sx - 20, sy + 20)
    desk.x("xdotool", "mousedown", "1", check_rc=True)
    for step in (15, 10, 5, 0):
        desk.move(sx - step, sy + step)
    desk.x("xdotool", "mouseup", "1", check_rc=True)
    program.wait_idle(0.3)
    desk.key("Escape")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    frames = frames_of(dump(tier, path))
    check(len(frames) == 1 and abs(frames[0][1] - 280) < 4 and abs(frames[0][2] + 149) < 4 and frames[0][5] == 1,
          f"the page placed is {frames}, not a portrait page at about 280,-149")
    page = frames[0]

    desk.key("ctrl+p")
    dialog, written = print_dialog_from_page_list(program)
    program.wait_idle(0.5)
    desk.key("alt+r")  # Properties
    properties = program.wait_window("the printer's properties", lambda: next(
        (w for w, p in program.dialogs() if w != dialog and p["title"] not in ("Print Page", "Draftwerk")), None))
    wait_for("the properties to take the keys", lambda: desk.active() == properties, 5)
    program.wait_idle(0.5)
    # The orientation's radio buttons have no mnemonic: the third Tab reaches Portrait, Down checks
    # Landscape.
    desk.key("Tab", "Tab", "Tab", "Down")
    program.wait_idle(0.3)
    shoot(tier, "placed-page-properties")
    desk.key("Return")
    program.wait_window("the properties to close", lambda: properties not in [w for w, _ in program.dialogs()])
    wait_for("the print dialog to take the keys", lambda: desk.active() == dialog, 5)
    desk.key("Return")
    program.wait_window("the print dialog to close", lambda: dialog not in [w for w, _ in program.dialogs()])
    pdf, info = written()
    check(not program.alerts(), "an alert came up")
    sheets = int(re.search(r"Pages:\s+(\d+)", info).group(1))
    # Every sheet as the eye sees it: none may be blank.
    for n in range(1, sheets + 1):
        gray = subprocess.run(["pdftoppm", "-r", "72", "-gray", "-f", str(n), "-l", str(n), pdf],
                              stdout=subprocess.PIPE, timeout=scaled(20)).stdout
        width, height = (int(v) for v in gray.split(b"\n")[1].split())
        pixels = gray[gray.index(b"255\n") + 4:]
        rows = [pixels[r * width:(r + 1) * width] for r in range(height)]
        write_png(os.path.join(tier.output, f"placed-page-sheet-{n}.png"), width, height,
                  [b"\0" + bytes(v for v in row for _ in range(3)) for row in rows])
        check(min(pixels) < 160, f"sheet {n} of {sheets} is blank")
        if n == 1:
            sheet = rows
    check(sheets == 1 and "842 x 595 pts" in info, f"not one sheet of A4 across: {info}")
    # The page turned a quarter onto the sheet, its top to the sheet's left edge: the circle's lowest
    # point (400,120), inside the page, is inked where the page's sheet turned puts it.
    u = 18 + (120 - page[2]) * 72 / 25.4
    col, row = round(842 - u), round(595 - (18 + (400 - page[1]) * 72 / 25.4))
    darkest = min(sheet[r][c] for r in range(row - 4, row + 5) for c in range(col - 4, col + 5))
    check(darkest < 200, f"no ink of the circle at column {col}, row {row} of the sheet (darkest {darkest})")
    text = subprocess.run(["pdftotext", pdf, "-"], stdout=subprocess.PIPE, text=True, timeout=scaled(20)).stdout
    check("Valve" in text, f"the text is not on the sheet: {text!r}")

    # The sheet was that print's: the page keeps its portrait sheet, also saved.
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    check(frames_of(dump(tier, path)) == [page], f"the page became {frames_of(dump(tier, path))}, not {page}")
    choose_from_menu(program, doc, 1, "Pages", "Print Options…")
    open_dialog(program, "Print Options")
    shoot(tier, "placed-page-print-options")
    desk.key("Escape")
    program.wait_idle(0.3)

    # US Letter is too small for the page at its scale: the program asks before it prints it reduced.
    os.remove(pdf)
    desk.key("ctrl+p")
    dialog, written = print_dialog_from_page_list(program)
    program.wait_idle(0.5)
    desk.key("alt+r")
    properties = program.wait_window("the printer's properties", lambda: next(
        (w for w, p in program.dialogs() if w != dialog and p["title"] not in ("Print Page", "Draftwerk")), None))
    wait_for("the properties to take the keys", lambda: desk.active() == properties, 5)
    program.wait_idle(0.5)
    desk.key("Tab", "Home")  # the page size, and its first entry: Letter
    program.wait_idle(0.3)
    shoot(tier, "placed-page-letter")
    desk.key("Return")
    program.wait_window("the properties to close", lambda: properties not in [w for w, _ in program.dialogs()])
    wait_for("the print dialog to take the keys", lambda: desk.active() == dialog, 5)
    desk.key("Return")
    alert = program.wait_window("the question before a reduced print", lambda: (program.alerts() or [None])[0])
    wait_for("the question to take the keys", lambda: desk.active() == alert, 5)
    check_on_screen(desk, alert, "the question")
    shoot(tier, "placed-page-reduce-question")
    desk.key("ctrl+y")  # Yes
    pdf, info = written()
    check(re.search(r"Pages:\s+1\b", info) and "612 x 792 pts" in info, f"not one sheet of US Letter: {info}")
    program.quit()


# --- Palettes ----------------------------------------------------------------------------------------

WINDOW_MENU = 7
# The palettes' sizes as made, by title ("" for the title-less coordinate bar and tool palette, told
# apart by their size); the info window's height follows the screen.
PALETTE_SIZES = {"Symbols": (138, 148), "Attribute Presets": (219, 96), "Layer Sets": (146, 96),
                 "Colours": (112, 172), "Patterns": (66, 69), "Views": (146, 96)}


def first_document(program):
    app = program.wait_window("the application window", program.application_window)
    program.wait_window("the application window in front", lambda: program.desk.active() == app)
    doc = new_document(program)
    program.wait_settled(doc)
    return doc


WINDOW_PALETTES = {13: "Coordinate Bar", 14: "Tools", 15: "Info Window", 16: "Symbols", 17: "Attribute Presets",
                   18: "Layer Sets", 19: "Colours", 20: "Patterns", 21: "Views"}


def show_palette_from_window_menu(program, doc, item):
    """Window menu item 13..21, which reads "Show" or "Hide" and the palette's name."""
    name = WINDOW_PALETTES[item]
    choose_from_menu(program, doc, WINDOW_MENU, lambda text: text in ("Show " + name, "Hide " + name))


def check_palette_is_tool_window(program, window, props, doc):
    title = props["title"] or "(untitled)"
    check(props["utility"], f"palette {title} is no utility window")
    check("_NET_WM_STATE_ABOVE" not in props["state"], f"palette {title} stays above every program")
    check(props["transient"], f"palette {title} is not kept with the program's windows")
    check_on_screen(program.desk, window, f"palette {title}")


def scenario_palettes_are_tool_windows(tier):
    """The tool palette and the coordinate bar come up with a new drawing; the Window menu shows the
    other palettes; each is a utility window of its table size that the window manager keeps with our
    windows (not above other programs) and out of the taskbar; a screenshot is kept to look at."""
    program = Program(tier, "palettes")
    doc = first_document(program)
    shown = program.wait_window("two palettes", lambda: len(program.palettes()) == 2 and program.palettes())
    sizes = sorted(program.desk.geometry(w)[2:] for w, _ in shown)
    check(sizes == [(64, 192), (243, 11)], f"tool palette and coordinate bar sizes {sizes}")
    for item in range(15, 22):
        show_palette_from_window_menu(program, doc, item)
    palettes = program.wait_window("nine palettes", lambda: len(program.palettes()) == 9 and program.palettes())
    program.wait_settled([w for w, _ in palettes], steady=0.5)
    for window, props in palettes:
        check_palette_is_tool_window(program, window, props, doc)
        width, height = program.desk.geometry(window)[2:]
        if props["title"] in PALETTE_SIZES:
            check((width, height) == PALETTE_SIZES[props["title"]],
                  f"palette {props['title']} is {width}x{height}, not {PALETTE_SIZES[props['title']]}")
        elif props["title"] == "Info":
            check(width == 138 and height >= 48 and height % 12 == 0, f"the info window is {width}x{height}")
    taskbar = [p["title"] for w, p in palettes if "_NET_WM_STATE_SKIP_TASKBAR" not in p["state"]]
    check(not taskbar, f"palettes in the taskbar: {taskbar}")
    check(program.desk.active() == doc, "a palette took the keyboard from the drawing")
    os.makedirs(tier.output, exist_ok=True)
    program.desk.screenshot().save_png(os.path.join(tier.output, "palettes.png"))
    program.quit()


def scenario_palettes_come_back(tier):
    """Palettes shown, moved and hidden come back so after a restart with the same preferences."""
    program = Program(tier, "palettes-restart")
    doc = first_document(program)
    show_palette_from_window_menu(program, doc, 21)  # views
    show_palette_from_window_menu(program, doc, 13)  # hides the coordinate bar
    views = program.wait_window("the views window", lambda: [w for w, p in program.palettes() if p["title"] == "Views"])[0]
    program.desk.x("xdotool", "windowmove", str(views), "400", "300", check_rc=True)
    program.wait_window("the views window moved", lambda: abs(program.desk.geometry(views)[0] - 400) < 40)
    program.wait_settled(views, steady=0.5)
    moved = program.desk.geometry(views)
    before = sorted((p["title"], program.desk.geometry(w)) for w, p in program.palettes())
    program.quit()

    again = Program(tier, "palettes-again", again=program)
    doc = first_document(again)
    after = again.wait_window("the palettes again", lambda: len(again.palettes()) == len(before) and again.palettes())
    again.wait_settled([w for w, _ in after], steady=0.5)
    now = sorted((p["title"], again.desk.geometry(w)) for w, p in again.palettes())
    check(now == before, f"palettes after the restart {now}, before {before}")
    views_now = [g for t, g in now if t == "Views"]
    check(views_now == [moved], f"the views window came back at {views_now}, not {moved}")
    check(not any(g[2:] == (243, 11) for _, g in now), "the hidden coordinate bar came back")
    again.quit()


def wm_state(desk, window):
    """The window's WM_STATE as the window manager sets it: "Normal", "Iconic", or "" when withdrawn."""
    m = re.search(r"window state: (\w+)", desk.x("xprop", "-id", hex(window), "WM_STATE"))
    return m.group(1) if m else ""


def scenario_minimised_drawing_comes_back(tier):
    """A drawing minimised (WM_CHANGE_STATE, as the title-bar button does) comes back with its palettes
    when the window manager is asked for it: by _NET_ACTIVE_WINDOW (the window list, a taskbar), by a
    map request and by Alt+Tab; it stays back, and typed keys reach it. A palette minimised from the
    window manager's menu leaves the drawing up (fluxbox), or goes down with it and comes back with it
    (openbox, whose rule takes a window's transient parent along)."""
    program = Program(tier, "minimised")
    desk = program.desk
    doc = first_document(program)
    shown = program.wait_window("two palettes", lambda: len(program.palettes()) == 2 and program.palettes())
    titles = sorted(p["title"] for _, p in shown)

    def back(how):
        wait_for(f"the drawing back after {how}",
                 lambda: wm_state(desk, doc) == "Normal" and desk.geometry(doc) and desk.active() == doc, 10)
        program.wait_window(f"its palettes back after {how}", lambda: sorted(
            p["title"] for _, p in program.palettes()) == titles)
        program.wait_idle(1.0)
        check(wm_state(desk, doc) == "Normal", f"the drawing went down again after {how}")
        check(sorted(p["title"] for _, p in program.palettes()) == titles, f"palettes went again after {how}")

    for how, restore in (("_NET_ACTIVE_WINDOW", lambda: desk.x("xdotool", "windowactivate", str(doc))),
                         ("a map request", lambda: desk.x("xdotool", "windowmap", str(doc))),
                         ("Alt+Tab", lambda: desk.key("alt+Tab"))):
        desk.x("xdotool", "windowminimize", str(doc), check_rc=True)
        wait_for("the drawing iconified", lambda: wm_state(desk, doc) == "Iconic" and not desk.geometry(doc), 10)
        program.wait_window("its palettes gone with it", lambda: not program.palettes())
        restore()
        back(how)

    tools = next(w for w, p in program.palettes() if desk.geometry(w)[2:] == (64, 192))
    desk.x("xdotool", "windowminimize", str(tools), check_rc=True)
    if desk.wm == "openbox":
        wait_for("the drawing iconified with its palette", lambda: wm_state(desk, doc) == "Iconic", 10)
        desk.x("xdotool", "windowactivate", str(doc))
    else:
        program.wait_idle(1.0)
    back("the tool palette minimised")
    # The keys reach the drawing: Ctrl+N opens another.
    desk.key("ctrl+n")
    program.wait_new_document([doc])
    program.quit()


def scenario_palettes_inside_the_screen(tier):
    """Places remembered on a larger screen: the coordinate bar left with most of it past the screen's
    right edge and the views window past its bottom come back wholly on the screen at the next start."""
    program = Program(tier, "palettes-off")
    desk = program.desk
    doc = first_document(program)
    show_palette_from_window_menu(program, doc, 21)  # views
    shown = program.wait_window("three palettes", lambda: len(program.palettes()) == 3 and program.palettes())
    program.wait_settled([w for w, _ in shown], steady=0.3)
    bar = next(w for w, _ in shown if desk.geometry(w)[2] == 243)
    views = next(w for w, p in shown if p["title"] == "Views")
    for window, x, y in ((bar, desk.width - 42, 200), (views, 300, desk.height - 30)):
        desk.x("xdotool", "windowmove", str(window), str(x), str(y), check_rc=True)
        program.wait_window("the palette moved", lambda: abs(desk.geometry(window)[0] - x) < 40 and
                            abs(desk.geometry(window)[1] - y) < 40)
    program.wait_settled([bar, views], steady=0.3)
    check(desk.geometry(bar)[0] + 243 > desk.width, f"the coordinate bar was not moved off: {desk.geometry(bar)}")
    program.quit()

    again = Program(tier, "palettes-off-again", again=program)
    first_document(again)
    after = again.wait_window("the palettes again", lambda: len(again.palettes()) == 3 and again.palettes())
    again.wait_settled([w for w, _ in after], steady=0.5)
    for window, props in after:
        check_on_screen(desk, window, f"palette {props['title'] or desk.geometry(window)[2:]}")
    again.quit()


class ResizableDesktop(Desktop):
    """A screen whose size can change while programs run, as a laptop's does when a smaller monitor takes
    over: an Xephyr server on a bare Xvfb screen of its own, with the tier's window manager. Xvfb's own
    RandR cannot change its screen's size; Xephyr's can, to the sizes it lists (1600x1200 and 1280x960
    among them)."""

    def __init__(self, width, height, folder, wm):
        self.width, self.height, self.wm, self.scale = width, height, wm, 1
        self.folder, self.processes = folder, []
        displays = []
        # The outer screen's memory is a file, as the tier's own screen's: Xephyr's window stands at its
        # top left, so the file shows this screen there.
        for command in (["Xvfb", "-screen", "0", f"{width + 64}x{height + 64}x24", "-fbdir", folder],
                        ["Xephyr", "-screen", f"{width}x{height}", "-resizeable"]):
            read_end, write_end = os.pipe()
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
            if displays:
                env["DISPLAY"] = displays[-1]
            self.processes.append(subprocess.Popen(
                [*command, "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-r"], env=env,
                pass_fds=(write_end,), preexec_fn=end_with_parent, stdout=subprocess.DEVNULL,
                stderr=open(os.path.join(folder, command[0] + ".log"), "wb")))
            os.close(write_end)
            number = b""
            with os.fdopen(read_end, "rb") as pipe:
                deadline = time.monotonic() + scaled(20)
                while not number.endswith(b"\n") and time.monotonic() < deadline:
                    piece = pipe.read(1)
                    if not piece:
                        break
                    number += piece
            check(number.strip().isdigit(), f"{command[0]} did not start")
            displays.append(":" + number.decode().strip())
        self.outer, self.display = displays
        self.framebuffer = os.path.join(folder, "Xvfb_screen0")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display, "HOME": folder,
                    "LC_ALL": "C.UTF-8", "XDG_CONFIG_HOME": os.path.join(folder, "wm-config")}
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        command = ["openbox", "--sm-disable"] if wm == "openbox" else [wm]
        self.processes.append(subprocess.Popen(
            command, env=self.env, preexec_fn=end_with_parent, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(folder, wm + ".log"), "wb")))
        wait_for(wm, lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 20)

    def resize(self, width, height):
        """Makes the screen width x height by xrandr, one of the sizes the server offers, and waits until X
        reports it."""
        self.x("xrandr", "-s", f"{width}x{height}", check_rc=True)

        def size():
            out = self.x("xwininfo", "-root")
            return tuple(int(re.search(f"{k}: (\\d+)", out).group(1)) for k in ("Width", "Height"))
        wait_for(f"the screen to become {width}x{height}", lambda: size() == (width, height), 10)
        self.width, self.height = width, height


def scenario_palettes_after_the_screen_shrinks(tier):
    """The screen shrinks from 1600x1200 to 1280x960 while the tool palette and the coordinate bar stand
    at its right edge, the tool palette hidden: the coordinate bar comes wholly onto the smaller screen,
    and so does the tool palette when Window > Show Tools shows it again."""
    folder = tempfile.mkdtemp(prefix="shrinking-", dir=tier.scratch)
    desk = ResizableDesktop(1600, 1200, folder, tier.desk.wm)
    try:
        here = Tier.__new__(Tier)
        here.__dict__.update(tier.__dict__)
        here.desk = desk
        program = Program(here, "shrinking")
        doc = first_document(program)
        shown = program.wait_window("two palettes", lambda: len(program.palettes()) == 2 and program.palettes())
        program.wait_settled([w for w, _ in shown], steady=0.3)
        for window, _ in shown:
            x, _, w, _ = desk.geometry(window)
            check(x + w > 1280, f"the palette {desk.geometry(window)} does not stand where the smaller screen ends")
        bar = next(w for w, _ in shown if desk.geometry(w)[2:] == (243, 11))
        show_palette_from_window_menu(program, doc, 14)  # hides the tool palette
        program.wait_window("the tool palette hidden", lambda: len(program.palettes()) == 1)
        desk.resize(1280, 960)
        program.wait_settled([doc, bar], steady=0.5)
        check_on_screen(desk, bar, "the coordinate bar after the screen shrank")
        show_palette_from_window_menu(program, doc, 14)  # shows it again
        shown = program.wait_window("two palettes again", lambda: len(program.palettes()) == 2 and program.palettes())
        program.wait_settled([w for w, _ in shown], steady=0.5)
        for window, props in shown:
            check_on_screen(desk, window, f"palette {desk.geometry(window)[2:]} after the screen shrank")
        program.quit()
    finally:
        desk.close()


def scenario_escape_closes_a_one_button_alert(tier):
    """The alert that a typed coordinate cannot be read (100<45), whose one button is OK, closes on
    Escape and on Ctrl+period as on Return; the drawing takes the keys again and nothing is drawn."""
    program = Program(tier, "escape-alert")
    desk = program.desk
    doc = first_document(program)
    choose_tool(program, doc, 0, 0)  # Lines: through two points
    type_point(program, "10,10")
    for key in ("Escape", "ctrl+period"):
        type_point(program, "100<45")
        alert = program.wait_window("the alert", lambda: (program.alerts() or [None])[0])
        wait_for("the alert to take the keys", lambda: desk.active() == alert, 5)
        desk.key(key)
        program.wait_window(f"the alert to go on {key}", lambda: alert not in program.alerts(), 5)
        wait_for(f"the drawing to take the keys again after {key}", lambda: desk.active() == doc, 5)
    desk.key("Escape")
    path = os.path.join(tier.scratch, "Escape.cadx")
    save_through_panel(program, path)
    check(lines_of(dump(tier, path)) == [], "the refused coordinates drew a line")
    program.quit()


def status_strip(desk, window):
    """The document window's status strip from a screenshot: the rows from the grey line over it to the
    window's bottom, and the dark pixels of its number boxes (pen, width, layer, group, scale) by row
    from that line, and the screenshot."""
    left, top, width, height = desk.shown(window)
    shot = desk.screenshot()
    bottom = top + height
    line = None
    for y in range(bottom - 1, max(top, bottom - 60), -1):
        greys = sum(1 for x in range(left + 2, left + 270, 2) if shot.rgb(x, y) == (170, 170, 170))
        if greys >= 100:
            line = y
            break
    check(line is not None, "no grey line over the status bar")
    boxes = [(2, 18), (21, 45), (87, 107), (121, 150), (153, 192)]
    ink = {}
    for y in range(line + 1, bottom):
        ink[y - line] = sum(1 for a, b in boxes for x in range(left + a, left + b + 1) if shot.luminance(x, y) < 100)
    return line, bottom - line, ink, shot


def save_window_bottom(shot, desk, window, rows, path):
    left, top, width, height = desk.shown(window)
    n = shot.pixel_bytes
    out = []
    for y in range(top + height - rows, top + height):
        start = shot.offset + y * shot.stride + left * n
        line = shot.data[start:start + width * n]
        rgb = bytearray(width * 3)
        first, last = (2, 0) if shot.lsb_first else (0, 2)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[first::n], line[1::n], line[last::n]
        out.append(b"\0" + bytes(rgb))
    write_png(path, width, rows, out)


def check_status_text_inside(tier, desk, doc):
    """The status strip's numbers lie wholly inside it: ink in its boxes, none on the row under the grey
    line over them, none on the window's last row."""
    line, rows, ink, shot = status_strip(desk, doc)
    os.makedirs(tier.output, exist_ok=True)
    save_window_bottom(shot, desk, doc, min(60, desk.shown(doc)[3]),
                       os.path.join(tier.output, f"status-strip-{desk.width}x{desk.height}-{desk.wm}.png"))
    check(sum(ink.values()) > 0, f"no text in the status strip of {rows} rows")
    check(ink[1] == 0 and ink[rows - 1] == 0,
          f"the status strip's text touches its edges: {rows} rows, dark pixels by row {ink}")


def scenario_palettes_apart(tier):
    """At the default layout the coordinate bar and the tool palette, both hung from the screen's top
    right corner, do not cover each other with their frames: a click on the bar's zoom strip reaches it
    and starts the typed zoom."""
    program = Program(tier, "palettes-apart")
    doc = first_document(program)
    desk = program.desk
    shown = program.wait_window("two palettes", lambda: len(program.palettes()) == 2 and program.palettes())
    program.wait_settled([w for w, _ in shown], steady=0.5)
    # By their widths: a window manager may make the thin bar taller.
    by_width = {desk.geometry(w)[2]: w for w, _ in shown}
    bar, tool = by_width.get(243), by_width.get(64)
    check(bar and tool, f"no coordinate bar and tool palette among {[desk.geometry(w) for w, _ in shown]}")
    bx, by, bw, bh = frame_of(desk, bar)
    tx, ty, tw, th = frame_of(desk, tool)
    apart = bx + bw <= tx or tx + tw <= bx or by + bh <= ty or ty + th <= by
    check(apart, f"the coordinate bar's frame {bx},{by} {bw}x{bh} and the tool palette's {tx},{ty} {tw}x{th} "
                 "overlap")
    for window, what in ((bar, "the coordinate bar"), (tool, "the tool palette")):
        check_on_screen(desk, window, what)
    draw_clicked_line(program, doc, (0.3, 0.3), (0.6, 0.5))
    desk.key("Escape")
    program.wait_idle(0.3)
    check_status_text_inside(tier, desk, doc)
    dx, dy, dw, dh = desk.geometry(doc)

    def drawing():
        shot = desk.screenshot()
        return [shot.luminance(dx + i * dw // 40, dy + j * dh // 40) for i in range(40) for j in range(4, 36)]

    before = drawing()
    x, y, w, h = desk.geometry(bar)
    desk.click(x + 220, y + h // 2)  # the zoom strip: the typed zoom
    program.wait_idle(0.3)
    type_point(program, "25")
    wait_for("the drawing to be shown at 25 %", lambda: drawing() != before, 10)
    os.makedirs(tier.output, exist_ok=True)
    desk.screenshot().save_png(os.path.join(tier.output, f"palettes-{desk.width}x{desk.height}-{desk.wm}.png"))
    save_through_panel(program, os.path.join(tier.scratch, "Apart.cadx"))
    program.quit()


def scenario_palette_clicks_keep_the_keyboard(tier):
    """Clicking the tool palette changes the tool group but leaves the keyboard with the drawing; a
    right click on it offers the zoom box, which turns it across."""
    program = Program(tier, "palette-clicks")
    doc = first_document(program)
    tool = program.wait_window("the tool palette", lambda: [w for w, p in program.palettes()
                                                             if program.desk.geometry(w)[2:] == (64, 192)])[0]
    x, y, w, h = program.desk.geometry(tool)
    program.desk.click(x + 48, y + 16)  # the circles
    program.wait_idle(0.3)
    check(program.desk.active() == doc, "the tool palette took the keyboard")
    program.desk.right_click(x + 16, y + 80)
    wait_for("the palette's menu", program.desk.popups, 5)
    program.desk.key("Down", "Return")
    wait_for("the menu to close", lambda: not program.desk.popups(), 5)
    turned = program.wait_window("the tool palette across", lambda: program.desk.geometry(tool)[2:] == (192, 64)
                                 and program.desk.geometry(tool))
    check(turned[0] + turned[2] == x + w, f"the turned palette's right edge moved: {turned} from {(x, y, w, h)}")
    check(program.desk.active() == doc, "the palette's menu left the keyboard elsewhere")
    program.quit()


def status_bar_point(desk, window, x):
    """A point of the status bar along the window's bottom edge, x pixels from the left."""
    left, top, width, height = desk.shown(window)
    return left + x, top + height - 7


def scenario_status_bar_pop_ups(tier):
    """The status bar: the layer box of an empty drawing says no layer is in use, in an alert that takes
    the keys and goes on Return; the line-type box opens its pop-up at the bar, and the type chosen with
    the keys is the one the next line is drawn with."""
    program = Program(tier, "status-bar")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    desk.click(*status_bar_point(desk, doc, 80))
    dismiss_alert_with_return(program)
    program.wait_idle(0.3)
    desk.click(*status_bar_point(desk, doc, 60))
    menu = wait_for("the line-type pop-up to open", desk.popups, 5)[0][1]
    program.wait_idle(0.3)
    mx, my, mw, mh = menu
    desk.click(mx + mw // 2, my + int(mh * 1.5 / 6))  # the second of its six types
    wait_for("the pop-up to close", lambda: not desk.popups(), 5)
    program.wait_idle(0.3)
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    path = os.path.join(tier.scratch, "Status.cadx")
    save_through_panel(program, path)
    attributes = line_attributes_of(dump(tier, path))
    check(len(attributes) == 1 and attributes[0][1] == 2, f"the line was drawn with {attributes}, not type 2")
    program.quit()


def click_dialog_item(program, dialog, top, left, bottom, right):
    """A click at the middle of a dialog item given by its rectangle in the dialog's resource."""
    x, y, w, h = program.desk.shown(dialog)
    program.desk.click(x + (left + right) // 2, y + (top + bottom) // 2)
    program.wait_idle(0.2)


def scenario_variables_and_selection_table(tier):
    """Edit > Formula Variables takes a variable typed in lower case and Return adds it; the first click
    on another row of the list chooses that row for Delete; a line typed with the variable left lands
    where it says, and the saved drawing holds both. The status bar's pick-mode
    menu makes a selection table, which the saved drawing keeps."""
    program = Program(tier, "variables")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    choose_from_menu(program, doc, 2, "Formula Variables…")
    dialog = program.wait_window("the Formula Variables dialog", lambda: next(
        (w for w, p in program.dialogs() if p["title"] == "Formula Variables"), None))
    check_on_screen(desk, dialog, "the Formula Variables dialog")
    wait_for("the variables dialog to take the keys", lambda: desk.active() == dialog, 5)
    desk.type("a=1")
    desk.key("Return")
    desk.type("len=40")
    desk.key("Return")
    program.wait_idle(0.3)
    # The field has the keys and LEN, added last, is the list's chosen row: the first click on A's row
    # (the second: every drawing's table starts with PI) chooses A, which Delete then removes.
    click_dialog_item(program, dialog, 64, 16, 76, 320)  # row 2 of the list
    click_dialog_item(program, dialog, 104, 340, 124, 450)  # Delete
    click_dialog_item(program, dialog, 304, 370, 324, 450)  # OK
    program.wait_window("the variables dialog to close", lambda: not program.dialogs(), 5)
    wait_for("the drawing to take the keys again", lambda: desk.active() == doc, 5)
    type_point(program, "0,0")
    type_point(program, "LEN,LEN/4")
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Variables.cadx")
    save_through_panel(program, path)
    saved = dump(tier, path)
    check(lines_of(saved) == [(0.0, 0.0, 40.0, 10.0)], f"the typed line is {lines_of(saved)}")
    variables = [e for e in saved if e[0] == "variable"]
    check(variables == [["variable", "PI=3.141593"], ["variable", "LEN=40"]], f"the saved variables are {variables}")

    desk.key("Escape")
    program.wait_idle(0.3)
    desk.click(*status_bar_point(desk, doc, 220))
    wait_for("the pick-mode pop-up to open", desk.popups, 5)
    program.wait_idle(0.3)
    downs = steps_to_item(program, "New Selection Table…", False)
    if downs > 0:
        desk.key(*["Down"] * downs)
    desk.key("Return")
    wait_for("the pop-up to close", lambda: not desk.popups(), 5)
    table = program.wait_window("the Selection Table dialog", lambda: next(
        (w for w, p in program.dialogs() if p["title"] == "Selection Table"), None))
    check_on_screen(desk, table, "the Selection Table dialog")
    wait_for("the table dialog to take the keys", lambda: desk.active() == table, 5)
    desk.type("Pens")
    click_dialog_item(program, table, 68, 340, 86, 450)  # Pen
    click_dialog_item(program, table, 262, 110, 278, 450)  # the condition
    desk.type("2-3")
    click_dialog_item(program, table, 144, 340, 164, 450)  # Add Row
    click_dialog_item(program, table, 304, 370, 324, 450)  # OK
    program.wait_window("the table dialog to close", lambda: not program.dialogs(), 5)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    program.wait_idle(0.5)
    tables = [e for e in dump(tier, path) if e[0] == "selection-table"]
    check(tables == [["selection-table", "1", "Pens"]], f"the saved selection tables are {tables}")
    program.quit()


def scenario_saved_view_recalled(tier):
    """Window > Save Current View asks for a name in a dialog that takes the typing; after zooming,
    Window > Go to View brings the saved view back, as the saved drawing shows."""
    program = Program(tier, "views")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    desk.key("Escape")
    program.wait_idle(0.3)
    choose_from_menu(program, doc, WINDOW_MENU, "Save Current View…")
    dialog = program.wait_window("the view's name dialog", lambda: next(
        (w for w, p in program.dialogs() if p["title"] == "View"), None))
    wait_for("the name dialog to take the keys", lambda: desk.active() == dialog, 5)
    desk.key("ctrl+a")
    desk.type("Detail")
    desk.key("Return")
    program.wait_window("the name dialog to close", lambda: not program.dialogs(), 5)
    desk.key("Up", "Up", "Up")  # zoom in from the command field
    program.wait_idle(0.5)
    choose_from_menu(program, doc, WINDOW_MENU, "Go to View", "Detail")
    program.wait_idle(0.5)
    path = os.path.join(tier.scratch, "Views.cadx")
    save_through_panel(program, path)
    elements = dump(tier, path)
    views = [e for e in elements if e[0] == "saved-view"]
    now = [tuple(float(v) for v in e[1:]) for e in elements if e[0] == "window-view"]
    check(len(views) == 1 and views[0][1] == "Detail", f"the saved views are {views}")
    x1, y1 = float(views[0][2]), float(views[0][3])
    check(len(now) == 1 and abs(now[0][0] - x1) < 1e-6 and abs(now[0][1] - y1) < 1e-6,
          f"the window shows {now}, not the view {views[0]}")
    program.quit()

def layer_dump_of(elements, kind):
    return [e[1:] for e in elements if e[0] == kind]


def wait_dialog(program, title):
    dialog = program.wait_window(f"the {title} dialog", lambda: next(
        (w for w, p in program.dialogs() if p["title"] == title), None))
    wait_for(f"the {title} dialog to take the keys", lambda: program.desk.active() == dialog, 5)
    check_on_screen(program.desk, dialog, f"the {title} dialog")
    program.wait_idle(0.5)
    return dialog


def scenario_layer_table_and_grid(tier):
    """Layers > Layer Table takes a name typed at once into the first row; OK gives the layer whose
    name was emptied a generated name and says so in one alert, which Return closes. Layers > Layer Visibility hides a
    layer by a click on its cell. The saved drawing holds the names and the hidden layer."""
    os.makedirs(tier.output, exist_ok=True)
    program = Program(tier, "layer-table")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    choose_from_menu(program, doc, 3, "Layer Table…")
    table = wait_dialog(program, "Layer Table")
    desk.type("Walls")
    desk.key("Tab", "Tab", "Tab", "BackSpace")  # past Go To… and the second row's box: its name emptied
    program.wait_idle(0.3)
    desk.screenshot().save_png(os.path.join(tier.output, "layer-table.png"))
    desk.key("Return")
    dismiss_alert_with_return(program)
    program.wait_window("the Layer Table to close", lambda: table not in [w for w, _ in program.dialogs()], 5)

    choose_from_menu(program, doc, 3, "Layer Visibility…")
    grid = wait_dialog(program, "Layer Visibility")
    x, y, w, h = desk.geometry(grid)
    # Item 3 starts at (16, 12); layer 5's cell is the sixth of the first row.
    desk.click(x + 16 + 16 + 33 * 5 + 16, y + 12 + 16 + 8)
    program.wait_idle(0.3)
    desk.screenshot().save_png(os.path.join(tier.output, "layer-grid.png"))
    desk.key("Return")
    program.wait_window("the grid to close", lambda: grid not in [w for w, _ in program.dialogs()], 5)

    path = os.path.join(tier.scratch, "Layers.cadx")
    save_through_panel(program, path)
    saved = dump(tier, path, "--layers")
    names = {int(e[0]): " ".join(e[1:]) for e in layer_dump_of(saved, "layer-name")}
    check(names.get(0) == "Walls", f"layer 0 is named {names.get(0)!r}")
    check(names.get(1) == "Layer 1" and len(names) == 1024, f"generated names: {len(names)}, {names.get(1)!r}")
    check(layer_dump_of(saved, "layer-hidden") == [["5"]], f"hidden: {layer_dump_of(saved, 'layer-hidden')}")
    program.quit()

    # The preset dialog and the area fill dialog, shown by the probe; typing goes to their first field.
    for option, title, typed, printed in (("--preset", "New Preset", "Walls", "Walls"),
                                          ("--area-fill", "Area Fill", "", "-1 2")):
        probe = Program(tier, "dialog-probe" + option, args=(option,), executable=tier.dialog_probe)
        dialog = probe.wait_window(f"the {title} dialog", lambda: next(
            (w for w, p in probe.dialogs() if p["title"] == title), None))
        wait_for("the dialog to take the keys", lambda: probe.desk.active() == dialog, 5)
        probe.wait_idle(0.5)
        if typed:
            probe.desk.type(typed)
            probe.wait_idle(0.3)
        probe.desk.screenshot().save_png(os.path.join(tier.output, option.strip("-") + ".png"))
        probe.desk.key("Return")
        wait_for("the dialog to close on Return", lambda: probe.process.poll() is not None, 10)
        with open(probe.stdout_path) as f:
            out = f.read().strip()
        check(out == printed, f"{title}: the probe printed {out!r}")


def scenario_layer_delete_and_sets(tier):
    """Layers > Delete Layer Elements offers the current layer, selected, and deletes the line on it,
    and Undo brings it back; Layers > Layer Sets makes a set from the name typed at once and its New
    Set button. The saved drawing holds the line and the set."""
    os.makedirs(tier.output, exist_ok=True)
    program = Program(tier, "layer-sets")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.4), (0.6, 0.4))
    desk.key("Escape")
    choose_from_menu(program, doc, 3, "Delete Layer Elements…")
    dialog = wait_dialog(program, "Delete Layer Elements")
    desk.key("Return")  # the current layer, the line's, is offered
    program.wait_window("the dialog to close", lambda: dialog not in [w for w, _ in program.dialogs()], 5)
    path = os.path.join(tier.scratch, "Sets.cadx")
    save_through_panel(program, path)
    check(lines_of(dump(tier, path)) == [], "the line on the current layer was not deleted")
    desk.key("ctrl+z")
    program.wait_idle(0.3)

    choose_from_menu(program, doc, 3, "Layer Sets…")
    sets = wait_dialog(program, "Layer Sets")
    desk.type("Plan")
    x, y, w, h = desk.geometry(sets)
    desk.click(x + 227, y + 206)  # New Set
    program.wait_idle(0.3)
    desk.screenshot().save_png(os.path.join(tier.output, "layer-sets.png"))
    desk.key("Return")
    program.wait_window("the Layer Sets dialog to close", lambda: sets not in [w for w, _ in program.dialogs()], 5)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    saved = dump(tier, path, "--layers")
    check(len(lines_of(saved)) == 1, f"after Undo the drawing holds {lines_of(saved)}")
    check(layer_dump_of(saved, "layer-set") == [["Plan"]], f"sets: {layer_dump_of(saved, 'layer-set')}")

    # Window > Show Attribute Presets and Show Layer Sets. The presets window goes to the screen's foot
    # first; the layer sets then cover the bar's left.
    for item, title in ((17, "Attribute Presets"), (18, "Layer Sets")):
        show_palette_from_window_menu(program, doc, item)
        program.wait_window(f"the {title} palette", lambda: next(
            (w for w, p in program.windows() if p["title"] == title), None))
    program.wait_idle(0.5)
    desk.screenshot().save_png(os.path.join(tier.output, "layer-set-and-preset-palettes.png"))
    program.quit()


def settings_of(tier, path):
    """The drawing's scale, unit code, snap mode and paper format as saved."""
    row = next(e for e in dump(tier, path) if e[0] == "settings")
    return float(row[1]), int(row[2]), int(row[3]), int(row[4])


def open_dialog(program, title):
    dialog = program.wait_window(f"the {title} dialog", lambda: next(
        (w for w, p in program.dialogs() if p["title"] == title), None))
    wait_for(f"the {title} dialog to take the keys", lambda: program.desk.active() == dialog, 5)
    program.wait_idle(0.3)
    return dialog


def shoot(tier, name):
    os.makedirs(tier.output, exist_ok=True)
    tier.desk.screenshot().save_png(os.path.join(tier.output, name + ".png"))


def scenario_drawing_format_refuses_a_zero_scale(tier):
    """Settings > Drawing Format: a scale of 0 is refused by an alert that closes on Return and gives
    the keys back to the dialog; the scale typed next is saved with the drawing. Preferences (from the
    application menu) and Font and Size open and close with Escape. Each dialog is photographed."""
    program = Program(tier, "format")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    choose_from_menu(program, doc, 6, "Drawing Format…")
    dialog = open_dialog(program, "Drawing Format")
    shoot(tier, "drawing-format")
    desk.key("Tab", "Tab")  # the scale field, its text selected
    desk.type("0")
    desk.key("Return")
    dismiss_alert_with_return(program)
    wait_for("the dialog to take the keys again", lambda: desk.active() == dialog, 5)
    desk.key("shift+Tab", "Tab")  # back a field and on to the scale again, its text selected
    desk.type("0.5")
    desk.key("Return")
    program.wait_window("the dialog to close", lambda: not program.dialogs())
    path = os.path.join(tier.scratch, "Format.cadx")
    save_through_panel(program, path)
    scale = settings_of(tier, path)[0]
    check(scale == 0.5, f"the saved scale is {scale}, not 0.5")
    choose_from_menu(program, doc, 0, "Preferences…")
    open_dialog(program, "Preferences")
    shoot(tier, "preferences")
    desk.key("Escape")
    program.wait_window("the Preferences to close", lambda: not program.dialogs())
    choose_from_menu(program, doc, 6, "Font and Size…")
    open_dialog(program, "Font and Size")
    shoot(tier, "font-and-size")
    desk.key("Escape")
    program.wait_window("Font and Size to close", lambda: not program.dialogs())
    program.quit()


def scenario_dialogs_from_the_keyboard(tier):
    """Tab and Shift+Tab reach the check boxes, pop-ups and buttons of a dialog in the order they stand,
    Space sets them, Return is OK wherever the keys are: Change Warnings' three boxes set by keys alone
    and confirmed by Space on OK are set when it opens again; Drawing Format's paper pop-up, reached by
    Shift+Tab from the first field and opened by Space, gives the paper format saved with the drawing."""
    program = Program(tier, "dialog-keys")
    doc = first_document(program)
    desk = program.desk

    def boxes(dialog):
        # The insides of the indicators of boxes 9, 8 and 12 (left 16; tops 50, 86 and 126), clear of any
        # focus ring.
        x, y, _, _ = desk.geometry(dialog)
        shot = desk.screenshot()
        return [[shot.rgb(x + dx, y + top + dy) for dx in range(18, 28) for dy in range(5, 13)]
                for top in (50, 86, 126)]

    choose_from_menu(program, doc, 2, "Change Warnings…")
    dialog = open_dialog(program, "Change Warnings")
    before = boxes(dialog)
    # From the first field: the box beside it, the steps, the box below, the minutes, the last box.
    desk.key("Tab", "space", "Tab", "Tab", "space", "Tab", "Tab", "space")
    program.wait_idle(0.3)
    shoot(tier, "change-warnings-set-by-keys")
    after = boxes(dialog)
    for i, (a, b) in enumerate(zip(before, after)):
        check(a != b, f"box {i + 1} of three did not change on Space")
    desk.key("Tab", "Tab", "space")  # Cancel, OK, pressed
    program.wait_window("Change Warnings to close on Space on OK", lambda: not program.dialogs())
    choose_from_menu(program, doc, 2, "Change Warnings…")
    dialog = open_dialog(program, "Change Warnings")
    check(boxes(dialog) == after, "the boxes set by keys were not kept")
    desk.key("shift+Tab", "shift+Tab", "shift+Tab", "Return")  # OK, Cancel, the last box: Return is OK
    program.wait_window("Change Warnings to close on Return", lambda: not program.dialogs())

    choose_from_menu(program, doc, 6, "Drawing Format…")
    open_dialog(program, "Drawing Format")
    desk.key("shift+Tab", "space")
    wait_for("the paper menu to open", desk.popups, 5)
    desk.key("Up", "Return")  # the last paper format, with or without an item active when it opens
    wait_for("the paper menu to close", lambda: not desk.popups(), 5)
    program.wait_idle(0.3)
    desk.key("Return")
    dismiss_alert_with_return(program)  # the new paper format replaces the frame
    program.wait_window("Drawing Format to close", lambda: not program.dialogs())
    path = os.path.join(tier.scratch, "Keys.cadx")
    save_through_panel(program, path)
    paper = settings_of(tier, path)[3]
    check(paper == 7, f"the paper format saved is {paper}, not the last of the pop-up's (no frame)")
    program.quit()


def scenario_shortcut_moved_after_alert(tier):
    """Settings > Keyboard Shortcuts: Shift-F9 given to one snap command, then to another, which asks
    first in alert 131 (Return moves the key); after OK the key sets the second command's snap mode,
    saved with the drawing."""
    program = Program(tier, "shortcuts")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    choose_from_menu(program, doc, 6, "Keyboard Shortcuts…")
    dialog = open_dialog(program, "Keyboard Shortcuts")
    desk.type("Snap to int")
    desk.key("shift+F9")
    program.wait_idle(0.3)
    desk.key("Up")  # Snap to element points, the row above
    desk.key("shift+F9")
    dismiss_alert_with_return(program)
    wait_for("the dialog to take the keys again", lambda: desk.active() == dialog, 5)
    shoot(tier, "keyboard-shortcuts")
    desk.key("Return")
    program.wait_window("the dialog to close", lambda: not program.dialogs())
    wait_for("the drawing to take the keys", lambda: desk.active() == doc, 5)
    desk.key("shift+F9")
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Keys.cadx")
    save_through_panel(program, path)
    snap = settings_of(tier, path)[2]
    check(snap == 2, f"Shift-F9 left the snap mode at {snap}, not 2 (element points)")
    program.quit()


def panel_pop_up(program, panel, below=0):
    """Opens the program's format pop-up of a file panel by a click; its list's geometry. The pop-up
    stands at the left of the options area along the panel's bottom, above `below` other controls
    there (the Open panel's two check boxes); the click goes to the middle of the control found so,
    counted upward in the area's left column."""
    desk = program.desk
    x, y, w, h = desk.shown(panel)
    shot = desk.screenshot()
    column = x + 24
    background = shot.rgb(x + 3, y + h - 3)
    bands = []  # [bottom, top] of each control, upward
    for yy in range(y + h - 4, y + h - 200, -1):
        if shot.rgb(column, yy) == background:
            continue
        if bands and bands[-1][1] - yy <= 3:
            bands[-1][1] = yy
        else:
            bands.append([yy, yy])
    check(len(bands) > below, f"the controls at the left of the options area are not found: {bands}")
    bottom, top = bands[below]
    desk.click(column + 8, (top + bottom) // 2)
    return wait_for("the format pop-up's list", lambda: (desk.popups() or [(None, None)])[0][1], 5)


def choose_panel_format(program, panel, index, count, keys, below=0):
    """Chooses entry index (from 0) of the panel's format pop-up of count entries: with keys, by those
    keys on the closed pop-up, which keeps the keyboard; else by a click into its open list."""
    desk = program.desk
    px, py, pw, ph = panel_pop_up(program, panel, below)
    if keys:
        desk.key("Escape")
        wait_for("the format list to close", lambda: not desk.popups(), 5)
        desk.key(*keys)
    else:
        desk.click(px + pw // 2, py + (2 * index + 1) * ph // (2 * count))
        wait_for("the format list to close", lambda: not desk.popups(), 5)
    program.wait_idle(0.3)


def scenario_save_as_starts_native(tier):
    """After a DXF export by Save As, Save As starts again with the drawing's own type: Return saves
    plan.cadx as a drawing (after the panel's question), plan.DXF stays as it was. A name typed with
    the drawing's extension while DXF is chosen in the pop-up takes the drawing's type: typed.cadx is a
    drawing that opens, not DXF text under its name."""
    program = Program(tier, "save-as-native")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
    desk.key("Escape")
    program.wait_idle(0.3)
    folder = os.path.join(tier.scratch, "native")
    os.mkdir(folder)
    native, dxf, typed = (os.path.join(folder, leaf) for leaf in ("plan.cadx", "plan.DXF", "typed.cadx"))
    save_through_panel(program, native)
    check(len(lines_of(dump(tier, native))) == 1, "plan.cadx does not hold the line")

    desk.key("ctrl+shift+s")
    panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
    program.wait_settled(panel, steady=0.5)
    choose_panel_format(program, panel, 2, 7, ("Home", "Down", "Down"))
    desk.key("Return")
    program.wait_window("plan.DXF to be written", lambda: os.path.exists(dxf) and not program.panels())
    program.wait_idle(0.5)
    exported = open(dxf, "rb").read()
    check(b"SECTION" in exported[:200], f"plan.DXF begins with {exported[:40]!r}")

    written = os.stat(native).st_mtime_ns
    desk.key("ctrl+shift+s")
    panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
    program.wait_settled(panel, steady=0.5)
    desk.key("Return")
    question = program.wait_window("the question whether to replace plan.cadx",
                                   lambda: next((w for w in program.panels() if w != panel), None))
    wait_for("the question to take the keys", lambda: desk.active() == question, 5)
    desk.key("y")
    program.wait_window("plan.cadx to be written again",
                        lambda: os.stat(native).st_mtime_ns != written and not program.panels())
    program.wait_idle(0.5)
    check(len(lines_of(dump(tier, native))) == 1, "Save As did not write plan.cadx as a drawing")
    check(open(dxf, "rb").read() == exported, "Save As wrote plan.DXF again")

    desk.key("ctrl+shift+s")
    panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
    program.wait_settled(panel, steady=0.5)
    choose_panel_format(program, panel, 2, 7, ("Home", "Down", "Down"))
    desk.key("alt+n", "ctrl+a")
    desk.type(typed)
    desk.key("Return")
    program.wait_window("typed.cadx to be written", lambda: os.path.exists(typed) and not program.panels())
    program.wait_idle(0.5)
    check(not program.alerts(), "an alert came")
    check(len(lines_of(dump(tier, typed))) == 1, "typed.cadx is not a drawing holding the line")
    check(desk.props(doc)["title"] == "typed.cadx", f"the window is {desk.props(doc)['title']!r}")
    program.quit()


def scenario_auto_save_takes_no_keys(tier):
    """Edit > Change Warnings refuses 5 steps for the auto-save in an alert and keeps the dialog; 20
    steps and the switch are taken. Twenty lines are typed into a drawing without a file, and the
    coordinates of the next line right after the twentieth, while the auto-save falls due: no panel
    opens, nothing is lost, and the drawing saved afterwards holds all 21 lines."""
    program = Program(tier, "auto-save-keys")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    choose_from_menu(program, doc, 2, "Change Warnings…")
    warnings = wait_dialog(program, "Change Warnings")
    click_dialog_item(program, warnings, 50, 16, 68, 290)  # 9: save automatically after
    click_dialog_item(program, warnings, 52, 300, 68, 360)  # 6: the steps
    desk.key("ctrl+a")
    desk.type("5")
    desk.key("Return")
    alert = program.wait_window("the alert refusing 5 steps", lambda: (program.alerts() or [None])[0])
    wait_for("the alert to take the keys", lambda: desk.active() == alert, 5)
    desk.key("Return")
    program.wait_window("the alert to close", lambda: not program.alerts(), 5)
    check(warnings in dict(program.dialogs()), "the dialog closed with 5 steps")
    wait_for("the dialog to have the keys again", lambda: desk.active() == warnings, 5)
    click_dialog_item(program, warnings, 52, 300, 68, 360)
    desk.key("ctrl+a")
    desk.type("20")
    desk.key("Return")
    program.wait_window("the dialog to close", lambda: warnings not in dict(program.dialogs()), 5)
    wait_for("the drawing to have the keys again", lambda: desk.active() == doc, 5)
    choose_tool(program, doc, 0, 0)  # Lines: two points
    for i in range(19):
        type_point(program, f"{10 * i},0")
        type_point(program, f"{10 * i},50")
    program.wait_idle(0.5)
    type_point(program, "300,0")
    desk.type("300,50")
    # The twentieth line and, at once, the next one's coordinates.
    desk.key("Return")
    desk.type("600,5")
    desk.key("Return")
    desk.type("700,5")
    desk.key("Return")
    program.wait_idle(1.0)
    check(not program.panels(), "a panel opened by itself")
    check(not program.alerts(), "an alert came")
    path = os.path.join(tier.scratch, "Typed.cadx")
    save_through_panel(program, path)
    lines = lines_of(dump(tier, path))
    check(len(lines) == 21, f"the saved drawing has {len(lines)} lines, not 21")
    check((600.0, 5.0, 700.0, 5.0) in lines, f"the line typed while the auto-save fell due is missing: {lines[-3:]}")
    program.quit()


def scenario_save_as_in_another_format(tier):
    """A drawing saved as road1.cadx (a PDF area laid) is written again by Save As and by File > Export >
    Save a Copy As in DXF and in PDF, the format chosen in the panel's pop-up by a click and by keys,
    the name left as the panel proposes it. Each writes road1.DXF or road1.PDF in its format (when it
    is there already, after the panel's question), the DXF without asking about repairs, since nothing
    is to be repaired; road1.cadx and its sidecar stay byte for byte, and the window keeps its name. End and Up twice on the keys reach PDF past the hole list and IGES. The Open
    panel opens the DXF file its name field names with DXF chosen in its pop-up, by a click
    and by keys."""
    program = Program(tier, "save-as-format")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
    desk.key("Escape")
    program.wait_idle(0.3)
    choose_from_menu(program, doc, 1, "Output Areas", "PDF Area from Two Corners")
    draw_clicked_line(program, doc, (0.2, 0.2), (0.7, 0.7))
    folder = os.path.join(tier.scratch, "roads")
    os.mkdir(folder)
    native = os.path.join(folder, "road1.cadx")
    sidecar = os.path.join(folder, "._road1.cadx")
    save_through_panel(program, native)
    wait_for("the drawing's sidecar", lambda: os.path.exists(sidecar), 5)
    kept = {p: open(p, "rb").read() for p in (native, sidecar)}

    # (how the panel opens, format index, its file and first bytes, keys on the closed pop-up)
    formats = [("DXF", 2, "road1.DXF", lambda head: b"  0\r\nSECTION\r\n" in head, ("Home", "Down", "Down")),
               ("PDF", 4, "road1.PDF", lambda head: head.startswith(b"%PDF-"), ("End", "Up", "Up"))]
    for menu in ("Save As", "Save a Copy As"):
        for name, index, leaf, in_format, keys in formats:
            for by_keys in (False, True):
                case = f"{menu}, {name} chosen {'by keys' if by_keys else 'by a click'}"
                target = os.path.join(folder, leaf)
                there = os.path.exists(target)
                written = os.stat(target).st_mtime_ns if there else None
                if menu == "Save As":
                    desk.key("ctrl+shift+s")
                else:
                    choose_from_menu(program, doc, 1, "Export", "Save a Copy As…")
                panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
                program.wait_settled(panel, steady=0.5)
                choose_panel_format(program, panel, index, 7, keys if by_keys else None)
                desk.key("Return")
                if there:
                    question = program.wait_window(f"{case}: the question whether to replace {leaf}",
                                                   lambda: next((w for w in program.panels() if w != panel), None))
                    wait_for("the question to take the keys", lambda: desk.active() == question, 5)
                    desk.key("y")

                def done():
                    check(not program.alerts(), f"{case}: an alert came, with nothing to repair or refuse")
                    return not program.panels() and os.path.exists(target) and os.stat(target).st_mtime_ns != written

                program.wait_window(f"{case}: {leaf} to be written", done)
                program.wait_idle(0.5)
                check(not program.alerts(), f"{case}: an alert stayed")
                with open(target, "rb") as f:
                    head = f.read(200)
                check(in_format(head), f"{case}: {leaf} begins with {head!r}")
                for p, data in kept.items():
                    check(os.path.exists(p) and open(p, "rb").read() == data, f"{case}: {p} changed")
                check(desk.props(doc)["title"] == "road1.cadx", f"{case}: the window is {desk.props(doc)['title']!r}")
                check(sorted(os.listdir(folder)) == sorted(["._road1.cadx", "road1.cadx"] + [
                    f for _, _, f, _, _ in formats if os.path.exists(os.path.join(folder, f))]),
                    f"{case}: the folder holds {sorted(os.listdir(folder))}")

    # DXF under names the automatic choice does not take for DXF, one a file (a file already open
    # would come to the front). The format first: a path typed into the name field pops up its
    # completions, which would take the click meant for the format pop-up.
    for leaf, by_keys in (("road plan.dat", False), ("road plan 2.dat", True)):
        dxf = os.path.join(folder, leaf)
        shutil.copyfile(os.path.join(folder, "road1.DXF"), dxf)
        before = program.documents()
        desk.key("ctrl+o")
        panel = program.wait_window("the Open panel", lambda: (program.panels() or [None])[0])
        wait_for("the Open panel to take the keys", lambda: desk.active() == panel, 5)
        program.wait_settled(panel, steady=0.5)
        choose_panel_format(program, panel, 3, 12, ("Home", "Down", "Down", "Down") if by_keys else None, below=2)
        desk.key("alt+n", "ctrl+a")  # the name field by its label's mnemonic
        desk.type(dxf)
        desk.key("Return")
        opened = program.wait_new_document(before)
        how = "by keys" if by_keys else "by a click"
        check(not program.alerts(), f"opening {leaf} as DXF chosen {how} raised an alert")
        check(desk.props(opened)["title"].endswith(leaf), f"the Open panel opened {desk.props(opened)['title']!r}")
        for p, data in kept.items():
            check(open(p, "rb").read() == data, f"opening {leaf} changed {p}")
        # An imported drawing counts as changed: closing it asks, and Don't Save closes it.
        desk.key("ctrl+w")
        program.wait_window("the save-changes alert", lambda: (program.alerts() or [None])[0])
        desk.key("ctrl+d")
        program.wait_window(f"{leaf} to close", lambda: opened not in program.documents() and not program.alerts(), 5)
    program.quit()


def scenario_copy_never_replaces_own_file(tier):
    """road.cadx, saved, is copied by File > Export > Save a Copy As as Draftwerk stationery chosen by keys:
    the panel proposes a free name, so Return writes the stationery road copy.cadx beside it. The drawing's
    own name typed into the panel is refused with a sentence before any question whether to replace it;
    the panel stays open with a free name, and Return writes road copy 2.cadx. road.cadx and its sidecar
    stay byte for byte, the window keeps its name, and each copy holds the drawing's line."""
    program = Program(tier, "copy-own-file")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
    desk.key("Escape")
    program.wait_idle(0.3)
    folder = os.path.join(tier.scratch, "roads")
    os.mkdir(folder)
    native = os.path.join(folder, "road.cadx")
    sidecar = os.path.join(folder, "._road.cadx")
    save_through_panel(program, native)
    wait_for("the drawing's sidecar", lambda: os.path.exists(sidecar), 5)
    kept = {p: open(p, "rb").read() for p in (native, sidecar)}
    drawn = lines_of(dump(tier, native))
    check(len(drawn) == 1, f"the saved drawing holds {drawn}")
    # The Finder flags' high byte in the sidecar (its 59th): 0x08 marks stationery.
    check(kept[sidecar][58] == 0, f"the drawing's own sidecar has flags byte {kept[sidecar][58]:#x}")

    for leaf, typed in (("road copy.cadx", None), ("road copy 2.cadx", native)):
        case = "the copy " + ("under the own name typed" if typed else "under the name proposed")
        target = os.path.join(folder, leaf)
        choose_from_menu(program, doc, 1, "Export", "Save a Copy As…")
        panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
        program.wait_settled(panel, steady=0.5)
        choose_panel_format(program, panel, 1, 7, ("Home", "Down"))
        if typed:
            desk.key("alt+n", "ctrl+a")  # the name field by its label's mnemonic
            desk.type(typed)
            desk.key("Return")
            dismiss_alert_with_return(program)  # the refusal, before any question whether to replace
            check(program.panels() == [panel], f"{case}: the panels after the refusal are {program.panels()}")
            wait_for("the panel to take the keys again", lambda: desk.active() == panel, 5)
            desk.key("Return")

        else:
            desk.key("Return")

        def done():
            check(not program.alerts(), f"{case}: an alert came")
            check(len(program.panels()) <= 1, f"{case}: the panel asked whether to replace a file")
            return not program.panels() and os.path.exists(target) and os.path.exists(os.path.join(folder, "._" + leaf))

        program.wait_window(f"{case}: {leaf} to be written", done)
        program.wait_idle(0.5)
        for p, data in kept.items():
            check(open(p, "rb").read() == data, f"{case}: {p} changed")
        with open(os.path.join(folder, "._" + leaf), "rb") as f:
            flags = f.read()[58]
        check(flags == 0x08, f"{case}: {leaf} is not stationery (flags byte {flags:#x})")
        check(lines_of(dump(tier, target)) == drawn, f"{case}: {leaf} holds {lines_of(dump(tier, target))}")
        check(desk.props(doc)["title"] == "road.cadx", f"{case}: the window is {desk.props(doc)['title']!r}")
    check(sorted(os.listdir(folder)) == sorted(["road.cadx", "._road.cadx", "road copy.cadx", "._road copy.cadx",
                                                "road copy 2.cadx", "._road copy 2.cadx"]),
          f"the folder holds {sorted(os.listdir(folder))}")
    program.quit()


def scenario_file_replaced_before_save(tier):
    """plan.cadx, saved, is put aside behind the program's back and another file put in its place: Ctrl+S
    writes nothing and asks whether to save the drawing under another name; Escape leaves both files as they
    are, Return opens the Save panel and the drawing is saved under the name typed. That file then written
    by another program: Ctrl+S asks first, and Ctrl+R (Replace) writes the drawing over it."""
    program = Program(tier, "file-replaced")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
    desk.key("Escape")
    program.wait_idle(0.3)
    folder = os.path.join(tier.scratch, "replaced")
    os.mkdir(folder)
    plan, aside, mine = (os.path.join(folder, leaf) for leaf in ("plan.cadx", "aside.cadx", "mine.cadx"))
    save_through_panel(program, plan)
    with open(plan, "rb") as f:
        saved = f.read()
    os.rename(plan, aside)
    with open(plan, "wb") as f:
        f.write(b"theirs")

    def question():
        alert = program.wait_window("the question", lambda: (program.alerts() or [None])[0])
        check(len(program.alerts()) == 1, f"{len(program.alerts())} alerts at once")
        check_on_screen(desk, alert, "the question")
        wait_for("the question to take the keys", lambda: desk.active() == alert, 5)
        return alert

    draw_clicked_line(program, doc, (0.2, 0.7), (0.7, 0.3))
    desk.key("Escape")
    program.wait_idle(0.3)
    desk.key("ctrl+s")
    alert = question()
    desk.key("Escape")
    program.wait_window("the question to go on Escape", lambda: alert not in program.alerts(), 5)
    program.wait_idle(0.5)
    check(not program.alerts() and not program.panels(), "Escape was followed by an alert or a panel")
    with open(plan, "rb") as f:
        check(f.read() == b"theirs", "the file put in the drawing's place was written")
    with open(aside, "rb") as f:
        check(f.read() == saved, "the drawing put aside was written")
    desk.key("ctrl+s")
    dismiss_alert_with_return(program)  # Save As…
    name_in_save_panel(program, mine)
    check(len(lines_of(dump(tier, mine))) == 2, f"{mine} holds {lines_of(dump(tier, mine))}")
    check(desk.props(doc)["title"] == "mine.cadx", f"the window is {desk.props(doc)['title']!r}")

    with open(mine, "ab") as f:
        f.write(b"theirs")
    written = os.path.getsize(mine)
    draw_clicked_line(program, doc, (0.4, 0.2), (0.5, 0.8))
    desk.key("Escape")
    program.wait_idle(0.3)
    desk.key("ctrl+s")
    alert = question()
    check(os.path.getsize(mine) == written, "the file another program wrote was written before the question")
    desk.key("ctrl+r")  # Replace
    program.wait_window("the question to go on Ctrl+R", lambda: alert not in program.alerts(), 5)
    program.wait_window("the drawing to be written", lambda: os.path.getsize(mine) != written and not program.alerts())
    program.wait_idle(0.5)
    check(len(lines_of(dump(tier, mine))) == 3, f"{mine} holds {lines_of(dump(tier, mine))}")
    program.quit()


def open_list_through_panel(program, path, downs, picture=None):
    """Opens the file in the Open panel's format entry Home + downs Down, by keys; with picture, the
    import options (dialog 188) are first opened from the panel's options button, photographed and
    cancelled, and that panel is cancelled. Returns the new drawing's window."""
    desk = program.desk
    before = program.documents()
    if picture:
        desk.key("ctrl+o")
        panel = program.wait_window("the Open panel", lambda: (program.panels() or [None])[0])
        wait_for("the Open panel to take the keys", lambda: desk.active() == panel, 5)
        program.wait_settled(panel, steady=0.5)
        choose_panel_format(program, panel, downs, 12, ("Home",) + ("Down",) * downs, below=2)
        desk.key("shift+Tab", "space")  # the options button stands before the pop-up
        options = program.wait_window("the import options", lambda: next(
            (w for w, p in program.dialogs() if p["title"] == "Import Options"), None))
        program.wait_settled(options, steady=0.5)
        desk.screenshot().save_png(picture)
        x, y, _, _ = desk.shown(options)
        desk.click(x + 348, y + 366)  # Cancel
        program.wait_window("the import options to close", lambda: not any(
            p["title"] == "Import Options" for _, p in program.dialogs()), 5)
        wait_for("the Open panel to take the keys again", lambda: desk.active() == panel, 5)
        desk.key("Escape")
        program.wait_window("the Open panel to close", lambda: not program.panels(), 5)
    desk.key("ctrl+o")
    panel = program.wait_window("the Open panel", lambda: (program.panels() or [None])[0])
    wait_for("the Open panel to take the keys", lambda: desk.active() == panel, 5)
    program.wait_settled(panel, steady=0.5)
    choose_panel_format(program, panel, downs, 12, ("Home",) + ("Down",) * downs, below=2)
    desk.key("alt+n", "ctrl+a")
    desk.type(path)
    desk.key("Return")
    window = program.wait_new_document(before)
    program.wait_settled(window, steady=0.5)
    check(not program.alerts(), f"opening {os.path.basename(path)} raised an alert")
    title = desk.props(window)["title"]
    check(title.endswith(os.path.basename(path)), f"the drawing opened from {os.path.basename(path)} is {title!r}")
    return window


def scenario_hole_and_point_lists(tier):
    """A hole list opened from the Open panel automatically becomes circles, a flag area and a name;
    saved as a hole list through the Save panel with dialog 198 (sort by y, descending), the file lists
    the holes in that order with decimal commas and CR line ends. An STL file and a CNO coordinate list
    chosen by their formats in the Open panel open as drawings in metres at 1:1000, which dump reads
    back after a native save. Dialogs 188 and 198 are photographed."""
    folder = os.path.join(tier.scratch, "lists")
    os.mkdir(folder)
    os.makedirs(tier.output, exist_ok=True)
    holes = os.path.join(folder, "plate.fix")
    with open(holes, "wb") as f:
        f.write(b"HOLES\r10,000;5,000;1,000;0\r20,000;30,000;2,500;1;A1;21,000;31,000\r30,000;15,000;0,500;0\r")
    program = Program(tier, "hole-lists")
    program.wait_window("the application window", program.application_window)
    desk = program.desk
    doc = open_list_through_panel(program, holes, 0)  # automatic
    native = os.path.join(folder, "plate.cadx")
    save_through_panel(program, native)
    kinds = sorted(e[0] for e in dump(tier, native) if e[0] in ("arc", "area", "text"))
    check(kinds == ["arc", "arc", "arc", "area", "text"], f"the hole list opened as {kinds}")

    # Save As, the hole list chosen by keys (the last entry), its options by the button after the box.
    desk.key("ctrl+shift+s")
    panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
    program.wait_settled(panel, steady=0.5)
    choose_panel_format(program, panel, 6, 7, ("End",))
    desk.key("Tab", "Tab", "space")
    options = program.wait_window("dialog 198", lambda: next(
        (w for w, p in program.dialogs() if p["title"] == "Hole List Options"), None))
    program.wait_settled(options, steady=0.5)
    x, y, _, _ = desk.geometry(options)
    desk.click(x + 230, y + 45)  # by y
    desk.click(x + 230, y + 99)  # descending
    program.wait_idle(0.3)
    desk.screenshot().save_png(os.path.join(tier.output, "hole-list-options.png"))
    desk.key("Return")
    program.wait_window("dialog 198 to close", lambda: options not in [w for w, _ in program.dialogs()], 5)
    written = os.path.join(folder, "drill.FIX")
    desk.key("alt+n", "ctrl+a")
    desk.type(written)
    desk.key("Return")
    program.wait_window("the hole list to be written", lambda: os.path.exists(written) and not program.panels())
    program.wait_idle(0.5)
    check(not program.alerts(), "saving the hole list raised an alert")
    with open(written, "rb") as f:
        data = f.read()
    lines = data.split(b"\r")
    check(lines[0] == b"HOLES" and lines[-1] == b"" and b"\n" not in data, f"the hole list reads {data!r}")
    ys = [line.split(b";")[1] for line in lines[1:-1]]
    check(ys == [b"30,000", b"15,000", b"5,000"], f"the holes are written in the order {ys}")
    # The name read back stands at its label and refers to its hole, so it is written again.
    check(lines[1] == b"20,000;30,000;2,500;1;A1;21,000;31,000", f"the flagged hole reads {lines[1]!r}")
    check(desk.props(doc)["title"] == "plate.cadx", f"the window is {desk.props(doc)['title']!r}")

    # An STL file by its format (entry 7) with dialog 188 looked at first, and a CNO list (entry 11).
    stl = os.path.join(folder, "bracket.bin")
    with open(stl, "wb") as f:
        f.write(b"s" * 80 + struct.pack("<I", 2))
        for corners in ((0, 0, 0, 40, 0, 0, 0, 30, 0), (40, 0, 0, 40, 30, 0, 0, 30, 0)):
            f.write(struct.pack("<12fH", 0, 0, 1, *corners, 0))
    cno = os.path.join(folder, "traverse.txt")
    with open(cno, "w") as f:
        f.write("100.5,200\n110,205.25\n9999\n120,210\n130,215\n")
    for path, downs, picture, expect in (
            (stl, 6, os.path.join(tier.output, "import-options.png"), ("polyline", 2)),
            (cno, 10, None, ("line", 2))):
        open_list_through_panel(program, path, downs, picture)
        saved = os.path.splitext(path)[0] + ".cadx"
        save_through_panel(program, saved)
        elements = dump(tier, saved)
        found = sum(1 for e in elements if e[0] == expect[0])
        check(found == expect[1], f"{os.path.basename(path)} opened with {found} {expect[0]} elements")
        settings = next(e for e in elements if e[0] == "settings")
        check(float(settings[1]) == 0.001 and settings[2] == "-3", f"{os.path.basename(path)}: settings {settings}")
    program.quit()


def survey_record(number, name, east, north, height):
    """A record of a surveyor's list: its fields in their columns (characters), quotes in 1 and 80."""
    line = [" "] * 80
    line[0] = line[79] = '"'
    for column, text in ((10, number), (17, name), (38, "Y"), (40, east), (53, "X"), (55, north), (71, height)):
        line[column - 1:column - 1 + len(text)] = list(text)
    return "".join(line)


def scenario_lists_name_what_they_skip(tier):
    """A surveyor's list in UTF-8 with a damaged coordinate and a height that is no number, and a hole
    list with a hole of negative radius, each opened from the Open panel: one alert each (what was
    skipped and where), Return closes it, no other alert follows, and the drawing keeps what could be
    read: the survey points joined past the damaged one, a name upper-cased beyond ASCII, the holes
    that can be drilled."""
    survey = os.path.join(tier.scratch, "Site.txt")
    with open(survey, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(survey_record("101", "Gebäude", "3500000.500", "5800000.250", "") + "\n")
        f.write(survey_record("102", "", "3ABC388.114", "5800010.000", "") + "\n")
        f.write(survey_record("103", "", "3500020.000", "5800020.000", "abc") + "\n")
    holes = os.path.join(tier.scratch, "Plate.fix")
    with open(holes, "wb") as f:
        f.write(b"HOLES\r10,000;5,000;1,000;0\r90,000;20,000;-4,000;0\r20,000;30,000;2,500;0;A1;21,000;31,000\r")
    program = Program(tier, "lists-skipped")
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)
    for path in (survey, holes):
        open_with_one_alert(program, path)
        save_through_panel(program, os.path.splitext(path)[0] + ".cadx")
    site = dump(tier, os.path.join(tier.scratch, "Site.cadx"), "--texts")
    read = [tuple(sorted([line[:2], line[2:]])) for line in lines_of(site)]
    check(read == [((3500000.5, 5800000.25), (3500020.0, 5800020.0))], f"the survey came in with the lines {read}")
    names = [bytes.fromhex(e[1]).decode("utf-8") for e in site if e[0] == "text-utf8"]
    check("GEBÄUDE" in names and "103" in names, f"the survey's texts are {names}")
    arcs = [e for e in dump(tier, os.path.join(tier.scratch, "Plate.cadx")) if e[0] == "arc"]
    check(len(arcs) == 2 and all(float(e[3]) > 0 for e in arcs), f"the hole list came in with the arcs {arcs}")
    program.quit()


def window_view_of(tier, path):
    """The view saved with the drawing: origin x, origin y and drawing units per pixel."""
    row = next(e for e in dump(tier, path, "--view") if e[0] == "window-view")
    return tuple(float(v) for v in row[1:4])


def scenario_zoom_by_wheel_and_click(tier):
    """Ctrl+wheel turned away from the user zooms in, towards the user out, each about the pointer: the
    drawing point under it stays; the plain wheel scrolls tens of pixels a notch. Ctrl+Alt+drag (openbox
    takes Alt+drag to move the window) zooms to the rectangle dragged out from its centre."""
    program = Program(tier, "zoom")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.5))
    desk.key("Escape")
    path = os.path.join(tier.scratch, "Zoom.cadx")
    save_through_panel(program, path)
    x, y, w, h = desk.geometry(doc)
    start = window_view_of(tier, path)

    def saved_view():
        mtime = os.stat(path).st_mtime_ns
        desk.key("ctrl+s")
        program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
        program.wait_idle(0.3)
        return window_view_of(tier, path)

    def under_pointer(before, after):
        """The window column and the distance from the view's bottom that kept their drawing point."""
        (x1, y1, s1), (x2, y2, s2) = before, after
        return (x2 - x1) / (s1 - s2), (y2 - y1) / (s1 - s2)

    column = int(0.35 * w)
    desk.move(x + column, y + int(0.45 * h))
    fixed = []
    view = start
    for button, closer in (("4", True), ("5", False)):
        desk.x("xdotool", "keydown", "ctrl", "click", button, "keyup", "ctrl", check_rc=True)
        program.wait_idle(0.3)
        zoomed = saved_view()
        check((zoomed[2] < view[2]) == closer and zoomed[2] != view[2],
              f"Ctrl+wheel button {button} took the scale from {view[2]} to {zoomed[2]}")
        fixed.append(under_pointer(view, zoomed))
        view = zoomed
    for h_kept, v_kept in fixed:
        check(abs(h_kept - column) <= 1.5 and abs(v_kept - fixed[0][1]) <= 1.5 and 0 < v_kept < h,
              f"the wheel did not zoom about the pointer at column {column}: points kept {fixed}")

    # The plain wheel scrolls: two notches towards the user move the view down the drawing by tens of
    # pixels a notch (the desktop's three lines of 16 pixels), and not sideways.
    desk.x("xdotool", "click", "--repeat", "2", "5", check_rc=True)
    program.wait_idle(0.3)
    scrolled = saved_view()
    down = (view[1] - scrolled[1]) / view[2]
    check(scrolled[2] == view[2] and abs(scrolled[0] - view[0]) < 1e-9 and 2 * 20 <= down <= 2 * 100,
          f"two notches of the plain wheel took the view from {view} to {scrolled}: {down:.1f} pixels")
    view = scrolled

    # From the centre outward: half a width of 60 pixels fits 120 pixels of the old view to the window.
    cx, cy = int(0.5 * w), int(0.5 * h)
    desk.move(x + cx, y + cy)
    desk.x("xdotool", "keydown", "ctrl", "alt", "mousedown", "1", check_rc=True)
    for step in (20, 40, 60):
        desk.move(x + cx + step, y + cy + step // 2)
    desk.x("xdotool", "mouseup", "1", "keyup", "ctrl", "alt", check_rc=True)
    program.wait_idle(0.5)
    check(program.desk.geometry(doc)[:2] == (x, y), "Ctrl+Alt+drag moved the window")
    zoomed = saved_view()
    centre = zoomed[0] + 60 * view[2]
    check(zoomed[2] < view[2] / 3 and abs(centre - (view[0] + cx * view[2])) <= 2 * view[2],
          f"Ctrl+Alt+drag about column {cx} took the view {view} to {zoomed}")
    program.quit()


def scenario_hpgl_save_and_open(tier):
    """A line in an HPGL area laid by two clicks (Output Areas > HPGL Area from Two Corners) is saved as
    HPGL: the format chosen by keys in the Save panel's pop-up, its Options button opens dialog 158,
    whose OK keeps the settings. The file is a standard plot; opened again through the Open panel (by
    its extension and content) it is a drawing that holds the line, which a native save shows."""
    program = Program(tier, "hpgl")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
    desk.key("Escape")
    program.wait_idle(0.3)
    choose_from_menu(program, doc, 1, "Output Areas", "HPGL Area from Two Corners")
    draw_clicked_line(program, doc, (0.2, 0.2), (0.7, 0.7))
    program.wait_idle(0.3)
    folder = os.path.join(tier.scratch, "plots")
    os.mkdir(folder)
    plot = os.path.join(folder, "plan.hpgl")
    desk.key("ctrl+shift+s")
    panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
    program.wait_settled(panel, steady=0.5)
    choose_panel_format(program, panel, 3, 7, ("Home", "Down", "Down", "Down"))
    desk.key("Tab", "Tab", "space")  # past the extension box to Options
    settings = program.wait_window("dialog 158", lambda: next(
        (w for w, p in program.dialogs() if p.get("title") == "HPGL Settings"), None))
    check_on_screen(desk, settings, "dialog 158")
    wait_for("dialog 158 to take the keys", lambda: desk.active() == settings, 5)
    desk.key("Return")
    program.wait_window("dialog 158 to close", lambda: settings not in [w for w, _ in program.dialogs()], 5)
    wait_for("the Save panel to take the keys again", lambda: desk.active() == panel, 5)
    desk.key("alt+n", "ctrl+a")
    desk.type(plot)
    desk.key("Return")
    program.wait_window("plan.hpgl to be written", lambda: os.path.exists(plot) and not program.panels())
    program.wait_idle(0.5)
    check(not program.alerts(), "saving as HPGL raised an alert")
    text = open(plot, "rb").read()
    check(text.startswith(b"PU;SP1;PU;PA") and text.endswith(b"PU;SP0;") and b"PD;PA" in text,
          f"plan.hpgl holds {text[:200]!r}")

    before = program.documents()
    open_through_panel(program, plot)
    opened = program.wait_new_document(before)
    program.wait_settled(opened, steady=0.5)
    check(not program.alerts(), "opening plan.hpgl raised an alert")
    native = os.path.join(folder, "back.cadx")
    save_through_panel(program, native)
    lines = lines_of(dump(tier, native))
    check(len(lines) >= 1, f"the drawing read back holds {lines}")
    desk.key("ctrl+w")
    program.wait_window("back.cadx to close", lambda: opened not in program.documents(), 5)
    # The settings' OK changed the first drawing: closing it asks, and Don't Save closes it.
    wait_for("the first drawing to have the keys", lambda: desk.active() == doc, 5)
    desk.key("ctrl+w")
    program.wait_window("the save-changes alert", lambda: (program.alerts() or [None])[0])
    desk.key("ctrl+d")
    program.wait_window("the drawing to close", lambda: not program.documents() and not program.alerts(), 5)
    program.quit()


def scenario_imports_tell_what_they_left_out(tier):
    """A plot with commands the reader skips and an IGES file of nothing it draws, each chosen in the
    Open panel: one alert each (what was skipped, why nothing was drawn), Return closes it, and the
    drawing stays open with what could be read; no other alert follows."""
    plot = os.path.join(tier.scratch, "Instrument.plt")
    with open(plot, "wb") as f:
        f.write(b"IN;SP1;SC0,100,0,100;IP0,0,4000,4000;PU0,0;PD4000,0,4000,4000;BZ1,2,3,4,5,6;EA10,10;")
    solids = os.path.join(tier.scratch, "Solids.igs")
    shutil.copyfile(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Fixtures", "Iges",
                                 "line.igs"), solids)
    with open(solids, "r+b") as f:
        data = f.read().replace(b"     110", b"     186")  # a kind the reader does not draw
        f.seek(0)
        f.write(data)
    program = Program(tier, "imports")
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)
    for path, lines in ((plot, 2), (solids, 0)):
        open_with_one_alert(program, path)
        native = os.path.join(tier.scratch, os.path.basename(path) + ".cadx")
        save_through_panel(program, native)
        read = lines_of(dump(tier, native))
        check(len(read) == lines, f"{os.path.basename(path)} came in with the lines {read}")
    program.quit()


def line_in_object_info(tier, name, leaf):
    """A new drawing with a line drawn by clicks and saved as leaf, the line clicked with the element
    information tool: the program, the drawing's window, the file, the line and the object info palette."""
    program = Program(tier, name)
    doc = first_document(program)
    draw_clicked_line(program, doc, (0.2, 0.3), (0.6, 0.3))
    path = os.path.join(tier.scratch, leaf)
    save_through_panel(program, path)
    lines = lines_of(dump(tier, path))
    check(len(lines) == 1, f"one line drawn: {lines}")
    choose_tool(program, doc, 7, 9, where=(0.5, 0.6))
    x, y, w, h = program.desk.shown(doc)
    program.desk.click(x + int(0.4 * w), y + int(0.3 * h))
    palette = program.wait_window("the object info palette showing the line",
                                  lambda: object_info_palette(program, "Line"))
    return program, doc, path, lines[0], palette


def object_info_palette(program, title):
    return next((w for w, p in program.palettes() if p["title"] == title), None)


def scenario_info_windows(tier):
    """The element information tool (chosen from the tool menu) shows a clicked line in the object info
    palette; Tab to the end's x, typed keys and Return move the end, and the saved drawing has it. A
    measurement between two typed points then writes its rows into the info window."""
    program, doc, path, line, palette = line_in_object_info(tier, "info", "Info.cadx")
    desk = program.desk
    before = [line]
    check_on_screen(desk, palette, "the object info palette")
    # Group, layer, width, scale, x1, y1, then x2: typing replaces the selected number.
    desk.key(*["Tab"] * 6)
    desk.type("123")
    desk.key("Return")
    program.wait_idle(0.3)
    mtime = os.stat(path).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
    after = lines_of(dump(tier, path))
    check(len(after) == 1 and 123.0 in after[0][:4] and before[0][:4] != after[0][:4],
          f"the line {before} became {after}")
    os.makedirs(tier.output, exist_ok=True)
    desk.screenshot().save_png(os.path.join(tier.output, "object-info.png"))
    choose_tool(program, doc, 7, 8, where=(0.5, 0.6))
    type_point(program, "0,0")
    type_point(program, "30,40")
    info = program.wait_window("the info window",
                               lambda: next((win for win, p in program.palettes() if p["title"] == "Info"), None))
    program.wait_idle(0.3)
    ix, iy, iw, ih = desk.geometry(info)
    shot = desk.screenshot()
    shot.save_png(os.path.join(tier.output, "info-window.png"))
    dark = sum(shot.luminance(ix + i, iy + j) < 100 for i in range(2, iw - 16, 2) for j in range(2, min(ih, 200), 2))
    check(dark > 60, f"the info window shows no rows ({dark} dark sample points)")
    program.quit()


def scenario_info_window_lists_a_picked_text(tier):
    """A text written at a typed point and the drawing fitted to the window; with the info window shown,
    the delete tool's collection takes every text by its kind name and a click on the text lists its
    rows in the info window; Escape deletes nothing, as the saved drawing shows. File > Save Element
    List as Text through the Save panel writes the rows: the text's kind, its words and its place."""
    program = Program(tier, "info-text")
    doc = first_document(program)
    desk = program.desk
    choose_tool(program, doc, 3, 0)  # Texts: text at a point
    type_point(program, "30,40")
    program.wait_idle(0.3)
    desk.type("Gate valve")
    desk.key("Return")
    program.wait_idle(0.3)
    desk.key("ctrl+f")  # the text fills the window's middle
    program.wait_idle(0.5)
    if not any(p["title"] == "Info" for _, p in program.palettes()):
        show_palette_from_window_menu(program, doc, 15)
    info = program.wait_window("the info window",
                               lambda: next((win for win, p in program.palettes() if p["title"] == "Info"), None))
    choose_tool(program, doc, 8, 2, where=(0.5, 0.85))  # Delete: collect
    type_point(program, "text")
    program.wait_idle(0.3)
    x, y, w, h = desk.geometry(doc)
    desk.click(x + w // 2, y + h // 2)
    program.wait_idle(0.5)
    os.makedirs(tier.output, exist_ok=True)
    shot = desk.screenshot()
    shot.save_png(os.path.join(tier.output, "info-window-text.png"))
    ix, iy, iw, ih = desk.geometry(info)
    dark = sum(shot.luminance(ix + i, iy + j) < 100 for i in range(2, iw - 16, 2) for j in range(2, min(ih, 200), 2))
    check(dark > 60, f"the info window shows no rows ({dark} dark sample points)")
    desk.key("Escape")
    program.wait_idle(0.3)
    drawing = os.path.join(tier.scratch, "Text.cadx")
    save_through_panel(program, drawing)
    check(texts_of(dump(tier, drawing)) == [(30, 40)], "the text did not stay after Escape")
    path = os.path.join(tier.scratch, "Rows.TXT")
    choose_from_menu(program, doc, 1, "Save Element List as Text\u2026")
    name_in_save_panel(program, path)
    with open(path, encoding="utf-8", newline="") as f:
        rows = f.read().split("\r")
    check("Kind\tText" in rows and "Name\tGate valve" in rows,
          f"the info window's rows hold no picked text: {rows}")
    check(any(r.startswith("x start\t30.00") for r in rows) and any(r.startswith("y start\t40.00") for r in rows),
          f"the text's place is not among the rows: {rows}")
    program.quit()


def private_session_bus(folder):
    """A session bus daemon of our own configuration, listening in the folder; (daemon, address)."""
    socket = os.path.join(folder, "bus")
    config = os.path.join(folder, "bus.conf")
    with open(config, "w") as f:
        f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"\n'
                ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                f"<busconfig>\n  <type>session</type>\n  <listen>unix:path={socket}</listen>\n"
                "  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
                "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
    daemon = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"],
                              stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "daemon.log"), "wb"),
                              preexec_fn=end_with_parent)
    wait_for("the bus daemon", lambda: os.path.exists(socket) or daemon.poll() is not None, 10)
    check(daemon.poll() is None, "the bus daemon ended: " + open(os.path.join(folder, "daemon.log")).read())
    return daemon, "unix:path=" + socket


def stop_session_bus(daemon):
    daemon.terminate()
    try:
        daemon.wait(scaled(10))
    except subprocess.TimeoutExpired:
        daemon.kill()
        daemon.wait(scaled(10))


def wait_for_bus_name(program):
    wait_for("the program on the bus", lambda: subprocess.run(
        ["gdbus", "introspect", "--session", "--dest", "org.draftwerk.Draftwerk", "--object-path",
         "/org/draftwerk/Draftwerk"], env=program.env, capture_output=True).returncode == 0, 10)


def run_outside(program, command, what, timeout=30):
    """Runs the command to its end within timeout seconds; no alert may come meanwhile. (status, output,
    errors)"""
    outside = subprocess.Popen(command, env=program.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True)
    try:
        def answered():
            check(not program.alerts(), f"{what} waits for an alert")
            return outside.poll() is not None
        program.wait_window(f"{what} to end", answered, timeout)
        out, err = outside.communicate(timeout=scaled(10))
    finally:
        if outside.poll() is None:
            outside.kill()
            outside.wait(scaled(10))
    return outside.returncode, out.strip(), err.strip()


def bus_send(program, event_class, event_id, parameters, timeout=30):
    """A scripted call over the session bus; its reply, which must come within timeout seconds."""
    status, out, err = run_outside(
        program, ["gdbus", "call", "--session", "--timeout", str(int(scaled(timeout))), "--dest", "org.draftwerk.Draftwerk",
                  "--object-path", "/org/draftwerk/Draftwerk", "--method", "org.draftwerk.Scripting.Send",
                  event_class, event_id, parameters], f"the call {event_id} {parameters}", timeout)
    check(status == 0, f"gdbus {event_id} failed: {err}")
    return out


def frames_apart(a, b):
    """Two rectangles (x, y, width, height) that share no pixel."""
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax + aw <= bx or bx + bw <= ax or ay + ah <= by or by + bh <= ay


def drag_title_bar(program, window, dx, dy):
    """A press on the window's title bar a third of the way along (clear of the window manager's icon
    and buttons), moved by (dx, dy) in steps and released."""
    desk = program.desk
    x, y, w, h = desk.shown(window)
    top = (desk.props(window)["extents"] or (0, 0, 20, 0))[2]
    x0, y0 = x + w // 3, y - top // 2
    desk.move(x0, y0)
    desk.x("xdotool", "mousedown", "1", check_rc=True)
    for i in range(1, 11):
        desk.move(x0 + dx * i // 10, y0 + dy * i // 10)
    desk.x("xdotool", "mouseup", "1", check_rc=True)


def triple_click(desk, x, y):
    desk.move(x, y)
    desk.x("xdotool", "click", "--repeat", "3", "--delay", "80", "1", check_rc=True)


def info_field_point(desk, palette, index, fields):
    """The middle of text field `index` (from 0) of an object info palette of `fields` rows: the rows
    fill the palette above the apply button's strip of 24 pixels, 3 pixels below the last row."""
    x, y, w, h = desk.shown(palette)
    row = (h - 24 - 3) / fields
    return x + 150, y + int(2 + index * row + 5)


def scenario_object_info_palette(tier):
    """The object info palette opens clear of the other palettes and of the buttons beside the drawing's
    scroll bar. In its fields one click and Ctrl+A, or a triple click, select the whole text, so typing
    replaces it; a mistyped number is refused in an alert and changes nothing, and what is typed next
    replaces it. The palette moves by its title bar; over the tool palette raised above it, a click on a
    tool reaches the tool palette. Its close box and the Window menu's item hide it."""
    program, doc, path, line, palette = line_in_object_info(tier, "object-info", "ObjectInfo.cadx")
    desk = program.desk
    before = [line]
    x1, y1, x2, y2 = line[:4]
    dx, dy, dw, dh = desk.geometry(doc)
    program.wait_settled(palette, steady=0.5)
    check_on_screen(desk, palette, "the object info palette")
    mine = frame_of(desk, palette)
    for window, props in program.palettes():
        if window != palette:
            check(frames_apart(mine, frame_of(desk, window)),
                  f"the object info palette {mine} opened over the palette {frame_of(desk, window)}")
    check(frames_apart(mine, (dx + dw - 20, dy, 20, 120)),
          f"the object info palette {mine} opened over the buttons beside the scroll bar")
    os.makedirs(tier.output, exist_ok=True)
    desk.screenshot().save_png(os.path.join(tier.output, f"object-info-opened-{desk.width}x{desk.height}.png"))

    def saved_line():
        mtime = os.stat(path).st_mtime_ns
        desk.key("ctrl+s")
        program.wait_window("Save to write the file again", lambda: os.stat(path).st_mtime_ns != mtime)
        program.wait_idle(0.3)
        return lines_of(dump(tier, path))

    # x2 (row 9 of 11): one click puts the caret in the text, Ctrl+A selects it whole.
    desk.click(*info_field_point(desk, palette, 9, 11))
    desk.key("ctrl+a")
    desk.type("123")
    desk.key("Return")
    program.wait_idle(0.3)
    # y2 (row 10): a triple click selects it whole.
    triple_click(desk, *info_field_point(desk, palette, 10, 11))
    desk.type("45")
    desk.key("Return")
    program.wait_idle(0.3)
    check(saved_line() == [(x1, y1, 123.0, 45.0)], f"the line {before} became {lines_of(dump(tier, path))}")
    # x1 (row 7) mistyped: refused in an alert, the line as it was; the refused text is selected.
    triple_click(desk, *info_field_point(desk, palette, 7, 11))
    desk.type("50.00 m80m")
    desk.key("Return")
    dismiss_alert_with_return(program)
    wait_for("the drawing to take the keys again", lambda: desk.active() == doc, 5)
    check(saved_line() == [(x1, y1, 123.0, 45.0)], f"a mistyped x1 changed the line: {lines_of(dump(tier, path))}")
    desk.type("20")
    desk.key("Return")
    program.wait_idle(0.3)
    check(saved_line() == [(20.0, y1, 123.0, 45.0)], f"x1 typed after the refusal: {lines_of(dump(tier, path))}")

    # Moved by its title bar over the tool palette's left column.
    tool = next(w for w, p in program.palettes() if desk.geometry(w)[2:] == (64, 192))
    tx, ty, tw, th = desk.geometry(tool)
    target = (tx + 48, ty + 48)  # the right column's second button

    def button_pixels():
        shot = desk.screenshot()
        return [shot.rgb(target[0] - 12 + i, target[1] - 12 + j) for i in range(24) for j in range(24)]

    button = button_pixels()
    def moved():
        return abs(desk.geometry(palette)[0] - (tx - 120)) < 40 and abs(desk.geometry(palette)[1] - (ty + 30)) < 40

    # A window manager that misses the press under load leaves the palette where it was: dragged again.
    for attempt in range(3):
        px, py, pw, ph = desk.geometry(palette)
        drag_title_bar(program, palette, tx - 120 - px, ty + 30 - py)
        try:
            program.wait_window("the palette moved by its title bar", moved, 5.0 if attempt < 2 else 15.0)
            break
        except Failure:
            if attempt == 2:
                raise
    program.wait_settled(palette, steady=0.5)
    # The tool palette raised above it: a tool where both lie is the tool palette's.
    desk.x("xdotool", "windowraise", str(tool), check_rc=True)
    wait_for("the tool palette drawn above the object info palette", lambda: button_pixels() == button, 5)
    ox, oy, ow, oh = desk.geometry(palette)
    check(ox <= target[0] < ox + ow and oy <= target[1] < oy + oh,
          f"the tool button {target} does not lie under the object info palette {desk.geometry(palette)}")
    desk.screenshot().save_png(os.path.join(tier.output, f"object-info-under-tools-{desk.width}x{desk.height}.png"))
    desk.click(*target)
    program.wait_window("another tool to hide the object info palette", lambda: not desk.geometry(palette))

    # Shown again where it was put, then closed by its close box, the title bar's right end.
    choose_tool(program, doc, 7, 9, where=(0.5, 0.6))
    desk.click(dx + int(0.4 * dw), dy + int(0.3 * dh))
    program.wait_window("the palette shown again", lambda: desk.geometry(palette))
    program.wait_settled(palette, steady=0.5)
    check(abs(desk.geometry(palette)[0] - (tx - 120)) < 40, f"the palette came back at {desk.geometry(palette)}")
    px, py, pw, ph = desk.geometry(palette)
    top = (desk.props(palette)["extents"] or (0, 0, 20, 0))[2]
    desk.click(px + pw - 8, py - top // 2)
    program.wait_window("the close box to hide the palette", lambda: not desk.geometry(palette))

    # The Window menu shows and hides it.
    choose_from_menu(program, doc, WINDOW_MENU, "Show Object Info")
    shown = program.wait_window("the palette shown from the Window menu",
                                lambda: object_info_palette(program, "Object Info"))
    choose_from_menu(program, doc, WINDOW_MENU, "Hide Object Info")
    program.wait_window("the palette hidden from the Window menu", lambda: not desk.geometry(shown))
    program.quit()


def scenario_opening_without_an_opener(tier):
    """With no desktop opener on the PATH, Help > User's Guide and a text script put into the scripts
    folder while the program runs each bring one alert that names the file and says why, which Return
    closes; the script is in the Scripts menu without a restart."""
    bare = os.path.join(tier.scratch, "no-opener-bin")
    os.makedirs(bare, exist_ok=True)
    alert_log = os.path.join(tier.scratch, "no-opener-alerts.log")
    program = Program(tier, "no-opener", extra_env={"PATH": bare, "DRAFTWERK_ALERT_LOG": alert_log})
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)

    def said():
        if not os.path.exists(alert_log):
            return []
        with open(alert_log, encoding="utf-8") as f:
            return [line.split("\t", 1)[1] for line in f.read().splitlines()]

    why = '" could not be opened: no program for opening files is installed (xdg-open was not found).'
    choose_from_menu(program, app, -1, "Draftwerk User's Guide")
    dismiss_alert_with_return(program)
    check(len(said()) == 1 and said()[0].endswith("/Users Guide.pdf" + why), f"the alert said {said()}")
    scripts = os.path.join(program.env["XDG_DATA_HOME"], "draftwerk", "Scripts")
    notes = os.path.join(scripts, "Notes.txt")
    with open(notes, "w") as f:
        f.write("notes\n")
    choose_from_menu(program, app, -2, "Notes.txt")
    dismiss_alert_with_return(program)
    check(said()[1:] == ['"' + notes + why], f"the alert said {said()[1:]}")
    program.wait_idle(0.5)
    check(not program.alerts(), "another alert followed")
    program.quit()


def scenario_script_over_session_bus(tier):
    """A script on a private session bus moves and renames a drawing window and saves it, nobody being
    asked anything on the way: the window manager's window follows the scripted position, the title
    changes, a DXF copy is written at once and the drawing keeps no file; a PDF save without a PDF area
    and a DXF export over the drawing's own file write nothing and answer their own codes; the sample
    script Save as DXF.sh opens a drawing and saves a DXF copy beside it."""
    folder = os.path.join(tier.scratch, "sc-bus")
    os.mkdir(folder, 0o700)
    daemon, address = private_session_bus(folder)
    try:
        program = Program(tier, "sc-script", extra_env={"DBUS_SESSION_BUS_ADDRESS": address})
        program.wait_window("the application window", program.application_window)
        doc = new_document(program)
        program.wait_settled(doc)
        window = ("('obj ', <{'want': <('type', <'cwin'>)>, 'from': <('null', <''>)>, "
                  "'form': <('enum', <'indx'>)>, 'seld': <1>}>)")

        def prop(code):
            return (f"('obj ', <{{'want': <('type', <'prop'>)>, 'from': <{window}>, "
                    f"'form': <('enum', <'prop'>)>, 'seld': <('type', <'{code}'>)>}}>)")

        def send(event_id, parameters):
            return bus_send(program, "core", event_id, parameters)

        def save(path, *more):
            return send("save", "{'----': <" + window + ">, 'kfil': <'" + path + "'>" + "".join(
                ", " + m for m in more) + "}")

        wait_for_bus_name(program)
        reply = send("setd", "{'----': <" + prop("ppos") + ">, 'data': <('QDpt', <[<180>, <260>]>)>}")
        check(reply == "(0, <('null', <''>)>)", f"setting the position answered {reply}")
        # The window's inside holds its menu bar above the drawing's port, which starts at the point.
        wait_for("the window at the scripted place",
                 lambda: (program.desk.geometry(doc) or (0, 0))[0] == 260 and 140 < program.desk.geometry(doc)[1] < 180, 10)
        reply = send("getd", "{'----': <" + prop("pbnd") + ">}")
        x, y, width, height = program.desk.geometry(doc)
        check(reply == f"(0, <('qdrt', <[<180>, <{x}>, <{y + height}>, <{x + width}>]>)>)",
              f"the bounds {reply} are not the port below the menu bar of the window's inside {(x, y, width, height)}")
        check(send("setd", "{'----': <" + prop("pnam") + ">, 'data': <'Scripted plan'>}").startswith("(0,"),
              "renaming failed")
        wait_for("the new title", lambda: program.desk.props(doc)["title"].startswith("Scripted plan"), 10)
        draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
        program.desk.key("Escape")
        program.wait_idle(0.3)

        dxf = os.path.join(folder, "Scripted plan.dxf")
        reply = save(dxf, "'fltp': <'DXF'>")
        check(reply == "(0, <0>)", f"saving as DXF answered {reply}")
        with open(dxf, "rb") as f:
            check(b"SECTION" in f.read(), "the DXF copy has no sections")
        reply = send("getd", "{'----': <" + prop("vali") + ">}")
        check(reply == "(0, <false>)", f"after an export the drawing has a file: {reply}")
        pdf = os.path.join(folder, "Scripted plan.pdf")
        reply = save(pdf, "'fltp': <'PDF'>")
        check(reply == "(-10110, <('null', <''>)>)" and not os.path.exists(pdf),
              f"a PDF save without a PDF area answered {reply}")
        own = os.path.join(folder, "Scripted plan.cadx")
        check(save(own) == "(0, <0>)", "saving the drawing failed")
        kept = {p: open(p, "rb").read() for p in (own, os.path.join(folder, "._Scripted plan.cadx"))}
        reply = save(own, "'fltp': <'DXF'>")
        check(reply == "(-10111, <('null', <''>)>)", f"a DXF export over the drawing's own file answered {reply}")
        for p, data in kept.items():
            check(open(p, "rb").read() == data, f"{p} changed")

        sample = os.path.join(folder, "Sample.cadx")
        check(save(sample, "'svCp': <true>") == "(0, <0>)", "saving a native copy failed")
        script = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                              "Resources", "Scripts", "Save as DXF.sh")
        status, out, err = run_outside(program, ["sh", script, sample], "the sample script")
        check(status == 0, f"the sample script ended with {status}: {out} {err}")
        with open(os.path.join(folder, "Sample.dxf"), "rb") as f:
            check(b"SECTION" in f.read(), "the sample script's DXF copy has no sections")
        program.quit()
    finally:
        stop_session_bus(daemon)


def scenario_shell_periphery(tier):
    """The splash shows at start, without a frame, and goes by itself; the About box closes by a click on OK; the
    colour palette is drawn with the system colours, and in pen mode a cell clicked changes nothing but says
    why."""
    program = Program(tier, "periphery", splash=True)
    desk = program.desk

    def splash():
        # One look at each window's geometry: the splash may go between two.
        return next((w for w, p in program.windows() if (g := desk.geometry(w)) and g[2:] == (360, 256)), None)

    shown = program.wait_window("the splash", splash, timeout=10)
    props = desk.props(shown)
    check(props["extents"] in (None, (0, 0, 0, 0)), f"the splash has a window frame {props['extents']}")
    wait_for("the splash to go", lambda: splash() is None, 15)
    doc = first_document(program)

    choose_from_menu(program, doc, 0, "About Draftwerk…")
    about = wait_dialog(program, "About Draftwerk")
    click_dialog_item(program, about, 312, 350, 332, 430)
    wait_for("the About box to close", lambda: not program.dialogs(), 5)

    show_palette_from_window_menu(program, desk.active(), 19)
    palette = program.wait_window("the colour palette",
                                  lambda: next((w for w, p in program.palettes() if p["title"] == "Colours"), None))
    program.wait_idle(0.5)
    x, y, w, h = desk.geometry(palette)
    shot = desk.screenshot()
    os.makedirs(tier.output, exist_ok=True)
    shot.save_png(os.path.join(tier.output, "SH-colour-palette.png"))
    # Cells 7 pixels apart: of the system table, cell 0 is white, 5 yellow and 30 magenta.
    for cell, colour in ((0, (255, 255, 255)), (5, (255, 255, 0)), (30, (255, 0, 255))):
        px, py = x + 7 * (cell % 16) + 3, y + 7 * (cell // 16) + 3
        check(shot.rgb(px, py) == colour, f"colour cell {cell} shows {shot.rgb(px, py)}, not {colour}")
    # A new drawing takes its colours from the pens: a cell clicked says so before anything changes,
    # and the current-colour bar keeps its colour while the alert is up and after.
    bar = (x + w // 2, y + 119)
    colour = shot.rgb(*bar)
    desk.click(x + 7 * 5 + 3, y + 3)
    program.wait_window("the pen-mode alert", program.alerts)
    check(desk.screenshot().rgb(*bar) == colour, "the bar took the cell's colour before the alert")
    dismiss_alert_with_return(program)
    program.wait_idle(0.5)
    check(desk.screenshot().rgb(*bar) == colour, "the bar changed after the pen-mode alert")
    program.quit()


def work_area(desk):
    """(x, y, width, height) of the work area the window manager announces for the current desktop."""
    values = [int(v) for v in re.findall(r"\d+", desk.x("xprop", "-root", "_NET_WORKAREA").partition("=")[2])]
    if not values and desk.wm in TILING:
        return 0, 0, desk.width, desk.height  # i3 with no bar announces none: the whole screen
    current = re.findall(r"\d+", desk.x("xprop", "-root", "_NET_CURRENT_DESKTOP").partition("=")[2])
    at = 4 * int(current[0]) if current and len(values) >= 4 * int(current[0]) + 4 else 0
    check(len(values) >= at + 4, "the window manager announces no work area")
    return tuple(values[at:at + 4])


def menu_bar_height(desk, window):
    """The height of a drawing window's menu bar: the window's least height less the drawing's (250)."""
    m = re.search(r"minimum size: \d+ by (\d+)", desk.x("xprop", "-id", hex(window), "WM_NORMAL_HINTS"))
    check(m, "the drawing window tells no minimum size")
    return int(m.group(1)) - 250


def arranged_frames(work, extents, bar, n, mode):
    """Where Window items 1 to 4 put the frames of n drawings (the program's layout): each frame gets its
    share of the work area less 4 pixels each side, a window's content at least 400 x 250 below its menu
    bar. Sorted (x, y, width, height)."""
    wx, wy, ww, wh = work
    left, right, top, bottom = extents
    x0, y0, W, H = wx + 4, wy + 4, ww - 8, wh - 8
    least_w, least_h = 400 + left + right, 250 + top + bar + bottom
    if mode == 3 and n <= 2:
        mode = 1
    w, h, dx, dy, columns = W, H, 0, 0, 1
    if mode == 0:
        w, h = max(W - (n - 1) * 16, least_w), max(H - (n - 1) * 16, least_h)
        if n >= 2:
            dx, dy = (W - w) // (n - 1), (H - h) // (n - 1)
    elif mode == 1:
        w = max(W // n, least_w)
        dx = (W - w) // (n - 1) if n >= 2 else 0
    elif mode == 2:
        h = max(H // n, least_h)
        dy = (H - h) // (n - 1) if n >= 2 else 0
    else:
        columns = int(math.floor(math.sqrt(n) + 0.5))
        rows = -(-n // columns)
        w, h = max(W // columns, least_w), max(H // rows, least_h)
        dx, dy = (W - w) // (columns - 1), (H - h) // (rows - 1)
    cells = [(k % columns, k // columns) if mode == 3 else (k, k) for k in range(n)]
    return sorted((x0 + c * dx, y0 + r * dy, w, h) for c, r in cells)


def scenario_arranged_inside_the_work_area(tier):
    """Window items 1 to 4 put three drawings where the arrangement says, inside the work area the window
    manager announces (fluxbox keeps its toolbar out of it): every frame, and so every status bar, inside it,
    and side by side every status bar in sight."""
    program = Program(tier, "arranged")
    desk = program.desk
    first_document(program)
    new_document(program)
    new_document(program)
    docs = program.wait_window("three drawings", lambda: len(program.documents()) == 3 and program.documents())
    program.wait_settled(docs)
    wx, wy, ww, wh = work_area(desk)
    bar = menu_bar_height(desk, docs[0])
    for mode, text in enumerate(("Cascade Windows", "Windows Side by Side", "Windows Stacked", "Windows in a Grid")):
        extents = desk.props(docs[0])["extents"] or (0, 0, 0, 0)
        want = arranged_frames((wx, wy, ww, wh), extents, bar, 3, mode)

        def frames():
            return sorted(frame_of(desk, d) for d in docs)

        # The menus of the drawing in front: arranging brings none forward.
        front = wait_for("a drawing in front", lambda: desk.active() in docs and desk.active(), 5)
        choose_from_menu(program, front, WINDOW_MENU, text)
        try:
            wait_for(f"{text}: the frames at {want}", lambda: frames() == want, 10)
        except Failure:
            raise Failure(f"{text}: frames at {frames()}, the arrangement gives {want} in the work area "
                          f"{wx},{wy} {ww}x{wh}")
        for x, y, w, h in frames():
            check(wx <= x and wy <= y and x + w <= wx + ww and y + h <= wy + wh,
                  f"{text}: a frame at {x},{y} size {w}x{h} reaches outside the work area {wx},{wy} {ww}x{wh}")
        if mode == 1:
            for d in docs:
                check_drawn(desk, d, f"{text}: a drawing")
    program.quit()


def scenario_names_that_begin_with_menu_signs(tier):
    """Names are item texts: a drawing saved as "-rf.cadx" is in the Window menu and comes to the front
    when chosen there; a script named "-dash.sh" is in the Scripts menu and runs when chosen; Open
    Scripts Folder opens the user's own scripts folder."""
    bin_folder = os.path.join(tier.scratch, "names-bin")
    os.makedirs(bin_folder, exist_ok=True)
    opened = os.path.join(tier.scratch, "names-opened.txt")
    opener = os.path.join(bin_folder, "xdg-open")
    with open(opener, "w") as f:
        f.write(f'#!/bin/sh\necho "$1" >> "{opened}"\n')
    os.chmod(opener, 0o755)
    program = Program(tier, "menu-names", extra_env={"PATH": bin_folder + os.pathsep + os.environ["PATH"]})
    app = program.wait_window("the application window", program.application_window)
    program.wait_settled(app, steady=0.5)
    scripts = os.path.join(program.env["XDG_DATA_HOME"], "draftwerk", "Scripts")
    choose_from_menu(program, app, -2, "Open Scripts Folder")
    wait_for("the opener to be given the scripts folder", lambda: os.path.exists(opened), 10)
    with open(opened) as f:
        check(f.read().splitlines() == [scripts], f"the opener was given {open(opened).read()!r}, not {scripts}")
    check(os.path.isdir(scripts), "the user's scripts folder was not made")
    ran = os.path.join(tier.scratch, "dash-ran")
    script = os.path.join(scripts, "-dash.sh")
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\ntouch "{ran}"\n')
    os.chmod(script, 0o755)
    choose_from_menu(program, app, -2, "-dash.sh")
    wait_for("the script -dash.sh to run", lambda: os.path.exists(ran), 10)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    save_through_panel(program, os.path.join(tier.scratch, "-rf.cadx"))
    second = new_document(program)
    program.wait_settled(second, steady=0.5)
    wait_for("the new drawing to take the keys", lambda: program.desk.active() == second, 5)
    choose_from_menu(program, second, WINDOW_MENU, lambda text: text in ("-rf.cadx", "-rf"))
    wait_for("the drawing -rf.cadx to come to the front", lambda: program.desk.active() == doc, 5)
    check(not program.alerts(), "an alert came")
    program.quit()


def scenario_a_full_text_says_so(tier):
    """A text typed beyond what a text holds: the field stops at 255 bytes and an alert says so; Return
    closes it, the keys go back to the field, and the text made holds what was typed up to the limit."""
    program = Program(tier, "full-text")
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    choose_tool(program, doc, 3, 0)  # Texts: text at a point
    type_point(program, "30,40")
    program.wait_idle(0.3)
    typed = "".join(chr(ord("a") + i % 26) for i in range(256))
    program.desk.type(typed)
    dismiss_alert_with_return(program)
    program.wait_idle(0.3)
    check(not program.alerts(), "another alert followed")
    wait_for("the drawing to take the keys again", lambda: program.desk.active() == doc, 5)
    program.desk.key("BackSpace")
    program.desk.type("Z")
    program.desk.key("Return")
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Full text.cadx")
    save_through_panel(program, path)
    texts = [bytes.fromhex(e[1]) if len(e) > 1 else b"" for e in dump(tier, path, "--texts") if e[0] == "text-utf8"]
    expected = (typed[:254] + "Z").encode()
    check(texts == [expected], f"the saved drawing holds the texts {texts}, not the first 254 letters and Z")
    program.quit()


def scenario_batch_of_opens_over_session_bus(tier):
    """A script opens a batch of files over the session bus, one call a file: a drawing, a missing file,
    one the user may not read, a drawing of the same name from another folder, an empty file and a
    picture named as DXF. Each call is answered within seconds with its own code, no alert or question
    comes up meanwhile, and the drawing of the same name opens as an untitled second window."""
    folder = os.path.join(tier.scratch, "ob-bus")
    os.mkdir(folder, 0o700)
    daemon, address = private_session_bus(folder)
    try:
        # Run as root, the program must not read past a file's mode: the bounding set leaves it no
        # capability to override file permissions, as an ordinary user has none.
        wrapper = ["--bounding-set=-dac_override,-dac_read_search", "--", tier.program] if os.geteuid() == 0 else []
        program = Program(tier, "ob-batch", args=wrapper, executable="setpriv" if wrapper else None,
                          extra_env={"DBUS_SESSION_BUS_ADDRESS": address})
        program.wait_window("the application window", program.application_window)
        wait_for_bus_name(program)

        def send(event_class, event_id, parameters):
            # Within seconds: a call that waited for a person would run into this limit.
            return bus_send(program, event_class, event_id, parameters, timeout=10)

        # The drawing, saved by a script from a new window, and a copy of it in another folder.
        doc = new_document(program)
        program.wait_settled(doc)
        draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
        program.desk.key("Escape")
        first, second = (os.path.join(folder, d, "flange.cadx") for d in ("a", "b"))
        for path in (first, second):
            os.mkdir(os.path.dirname(path))
        window = ("('obj ', <{'want': <('type', <'cwin'>)>, 'from': <('null', <''>)>, "
                  "'form': <('enum', <'indx'>)>, 'seld': <1>}>)")
        check(send("core", "save", "{'----': <" + window + ">, 'kfil': <'" + first + "'>}") == "(0, <0>)",
              "the script could not save the drawing")
        check(send("core", "clos", "{'----': <" + window + ">}").startswith("(0,"), "closing failed")
        program.wait_window("the drawing to close", lambda: not program.documents())
        for name in ("flange.cadx", "._flange.cadx"):
            if os.path.exists(os.path.join(folder, "a", name)):
                shutil.copyfile(os.path.join(folder, "a", name), os.path.join(folder, "b", name))
        secret = os.path.join(folder, "secret.dxf")
        write_dxf(secret, [(0, "SECTION"), (2, "ENTITIES"), (0, "ENDSEC"), (0, "EOF")])
        os.chmod(secret, 0)
        empty = os.path.join(folder, "empty.dxf")
        open(empty, "wb").close()
        picture = os.path.join(folder, "picture.dxf")
        with open(picture, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + bytes(64))
        none = "('null', <''>)"
        for path, code in ((first, 0), (os.path.join(folder, "missing.cadx"), -43), (secret, -5000),
                           (second, 0), (empty, -10120), (picture, -10121)):
            reply = send("aevt", "odoc", "{'----': <['" + path + "']>}")
            check(reply == f"({code}, <{none}>)", f"opening {os.path.basename(path)} answered {reply}, not {code}")
        docs = program.wait_window("two drawings", lambda: len(program.documents()) == 2 and program.documents())
        titles = sorted(program.desk.props(d)["title"] for d in docs)
        check(titles[0].startswith("Untitled") and titles[1].startswith("flange"),
              f"the drawings opened are titled {titles}")
        program.wait_idle(0.5)
        check(not program.alerts(), "an alert came after the batch")
        os.chmod(secret, 0o600)
        program.quit()
    finally:
        stop_session_bus(daemon)


def scenario_scripted_opens_and_quit_tell_what_happened(tier):
    """A script over the session bus opens a DXF file cut off after 40,000 bytes, a survey list with
    records it cannot use and an STL file without triangles: each call is answered within seconds with
    its own code and the sentences a person would have read, no alert coming up, and each drawing stays
    open with what could be read. A scripted quit with those imported drawings open is answered within
    10 s with a code naming them; the program still answers and keeps them all. Ctrl+Q still asks about
    them; the script closes them and quits, and the program ends."""
    folder = os.path.join(tier.scratch, "sq-bus")
    os.mkdir(folder, 0o700)
    daemon, address = private_session_bus(folder)
    try:
        pairs = [(0, "SECTION"), (2, "ENTITIES")]
        for i in range(3000):
            pairs += [(0, "LINE"), (8, "0"), (10, i), (20, 0), (11, i), (21, 50)]
        whole = os.path.join(folder, "whole.dxf")
        write_dxf(whole, pairs + [(0, "ENDSEC"), (0, "EOF")])
        cut = os.path.join(folder, "Cut.dxf")
        with open(whole, "rb") as f, open(cut, "wb") as out:
            out.write(f.read()[:40000])
        survey = os.path.join(folder, "Site.txt")
        with open(survey, "w", encoding="utf-8", newline="\r\n") as f:
            f.write(survey_record("101", "", "3500000.500", "5800000.250", "") + "\n")
            f.write(survey_record("102", "", "3ABC388.114", "5800010.000", "") + "\n")
            f.write(survey_record("103", "", "3500020.000", "5800020.000", "abc") + "\n")
            f.write(survey_record("104", "", "3500030.000", "5800030.000", "") + "\n")
        stl = os.path.join(folder, "Empty.stl")
        with open(stl, "wb") as f:
            f.write(b"made by the test".ljust(80, b" ") + bytes(4))

        program = Program(tier, "sq-script", extra_env={"DBUS_SESSION_BUS_ADDRESS": address})
        program.wait_window("the application window", program.application_window)
        wait_for_bus_name(program)

        def send(event_class, event_id, parameters):
            # Within 10 s: a call that waited for a person would run into this limit.
            return bus_send(program, event_class, event_id, parameters, timeout=10)

        for path, code, said in ((cut, -10122, "ends before its end mark"),
                                 (survey, -10123, "could not be imported"),
                                 (stl, -10123, "holds nothing that could be drawn")):
            reply = send("aevt", "odoc", "{'----': <['" + path + "']>}")
            check(reply.startswith(f"({code}, <[<'") and said in reply,
                  f"opening {os.path.basename(path)} answered {reply}, not {code} with what was left out")
        docs = program.wait_window("three drawings", lambda: len(program.documents()) == 3 and program.documents())
        program.wait_idle(0.5)
        check(not program.alerts(), "an alert came up after the opens")

        reply = send("aevt", "quit", "@a{sv} {}")
        check(reply == "(-10130, <[<'Cut.dxf'>, <'Site.txt'>, <'Empty.stl'>]>)",
              f"the scripted quit answered {reply}, not the code naming the three changed drawings")
        check(send("core", "cnte", "{'kocl': <('type', <'cwin'>)>}") == "(0, <3>)",
              "after the quit the program does not answer, or lost a drawing")
        program.wait_idle(0.5)
        check(not program.alerts(), "the scripted quit left a question on the screen")
        check(sorted(program.documents()) == sorted(docs), "a drawing window went with the scripted quit")

        # Ctrl+Q is the person's quit: it asks, and Escape keeps everything.
        program.wait_window("a window of the program to take the keys",
                            lambda: program.desk.active() in [w for w, _ in program.windows()])
        program.desk.key("ctrl+q")
        program.wait_window("the save question of Ctrl+Q", program.alerts)
        program.desk.key("Escape")
        program.wait_window("the question to go", lambda: not program.alerts())
        check(len(program.documents()) == 3, "Escape at the save question closed a drawing")

        window = ("('obj ', <{'want': <('type', <'cwin'>)>, 'from': <('null', <''>)>, "
                  "'form': <('enum', <'indx'>)>, 'seld': <1>}>)")
        for _ in range(3):
            check(send("core", "clos", "{'----': <" + window + ">}").startswith("(0,"), "closing failed")
        check(send("aevt", "quit", "@a{sv} {}").startswith("(0,"), "the scripted quit of no changes failed")
        try:
            status = program.process.wait(scaled(15))
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after the scripted quit")
        check(status == 0, f"the program ended with status {status}")
        program.kill()
        program.tier.running.remove(program)
        check(program.stderr() == "", f"standard error of the run: {program.stderr()!r}")
    finally:
        stop_session_bus(daemon)


def scenario_calls_while_a_person_is_asked(tier):
    """A script's calls over the session bus while Preferences (opened by the script's own pref), the
    Open panel and the quit question wait for the person: a save to a DXF file and a close of the
    drawing are each answered within 2 s with -10150. Once the person has closed the dialog nothing of
    them is carried out: no DXF file comes, the drawing stays open. With nothing on the screen the same
    calls are carried out."""
    folder = os.path.join(tier.scratch, "dw-bus")
    os.mkdir(folder, 0o700)
    daemon, address = private_session_bus(folder)
    try:
        program = Program(tier, "dw-script", extra_env={"DBUS_SESSION_BUS_ADDRESS": address})
        program.wait_window("the application window", program.application_window)
        wait_for_bus_name(program)
        desk = program.desk
        doc = new_document(program)
        program.wait_settled(doc)
        draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
        desk.key("Escape")
        late = os.path.join(folder, "late.dxf")
        window = ("('obj ', <{'want': <('type', <'cwin'>)>, 'from': <('null', <''>)>, "
                  "'form': <('enum', <'indx'>)>, 'seld': <1>}>)")
        save = "{'----': <" + window + ">, 'kfil': <'" + late + "'>, 'fltp': <'DXF'>, 'svCp': <true>}"
        close = "{'----': <" + window + ">}"

        def answered_at_once(what):
            # A call made while the person is asked: gdbus would wait up to 10 s for a reply held back.
            for event_id, parameters in (("save", save), ("clos", close)):
                start = time.monotonic()
                done = subprocess.run(
                    ["gdbus", "call", "--session", "--timeout", "10", "--dest", "org.draftwerk.Draftwerk",
                     "--object-path", "/org/draftwerk/Draftwerk", "--method", "org.draftwerk.Scripting.Send",
                     "core", event_id, parameters], env=program.env, capture_output=True, text=True,
                    timeout=scaled(20))
                took = time.monotonic() - start
                reply = done.stdout.strip()
                check(reply == "(-10150, <('null', <''>)>)",
                      f"{event_id} while {what} waits answered {reply or done.stderr.strip()!r}, not -10150")
                check(took <= allowed(2.0), f"{event_id} while {what} waits was answered after {took:.1f} s")

        def nothing_done(what):
            program.wait_idle(1.0)
            check(not os.path.exists(late), f"the save answered -10150 was carried out after {what} closed")
            check(program.documents() == [doc], f"the close answered -10150 was carried out after {what} closed")

        def script_pref():
            check(bus_send(program, "aevt", "pref", "@a{sv} {}", timeout=10) == "(0, <('null', <''>)>)",
                  "the script's pref was not answered at once")

        for what, open_it, shown in (
                ("Preferences", script_pref,
                 lambda: [w for w, p in program.dialogs() if p["title"] == "Preferences"]),
                ("the Open panel", lambda: desk.key("ctrl+o"), program.panels),
                ("the quit question", lambda: desk.key("ctrl+q"), program.alerts)):
            wait_for("the drawing to take the keys", lambda: desk.active() == doc, 5)
            open_it()
            up = program.wait_window(what, lambda: (shown() or [None])[0])
            wait_for(f"{what} to take the keys", lambda: desk.active() == up, 5)
            answered_at_once(what)
            desk.key("Escape")
            program.wait_window(f"{what} to close", lambda: not shown())
            nothing_done(what)

        check(bus_send(program, "core", "save", save, timeout=10) == "(0, <0>)", "the save failed with no dialog up")
        check(os.path.exists(late), "the save with no dialog up wrote no file")
        check(bus_send(program, "core", "clos", close, timeout=10).startswith("(0,"), "closing failed")
        program.wait_window("the drawing to close", lambda: not program.documents())
        program.wait_window("a window of the program to take the keys",
                            lambda: desk.active() in [w for w, _ in program.windows()])
        program.quit()
    finally:
        stop_session_bus(daemon)


def utf8_title(desk, window):
    """The window's title as the window manager shows it (_NET_WM_NAME), decoded from xprop's escapes."""
    out = desk.x("xprop", "-id", hex(window), "_NET_WM_NAME")
    m = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', out)
    if not m:
        return ""
    # Outside a UTF-8 locale xprop writes the bytes beyond ASCII as octal escapes.
    raw = re.sub(rb"\\([0-7]{3})", lambda e: bytes([int(e.group(1), 8)]), m.group(1).encode("utf-8"))
    return raw.decode("utf-8", "replace")


def scenario_signs_and_names_as_typed(tier):
    """Coordinates with a sign the field cannot read (100<45) bring the alert that says so and draw
    nothing; a room label with m² and an emoji pasted from another program is kept whole; a drawing
    whose file name holds an emoji shows the changed mark before that name in its title, and Quit's
    question names it so."""
    alert_log = os.path.join(tier.scratch, "signs-alerts.log")

    def said():
        if not os.path.exists(alert_log):
            return []
        with open(alert_log, encoding="utf-8") as f:
            return [line.split("\t", 1)[1] for line in f.read().splitlines()]

    label = "20,40 m\u00b2 Diele \U0001F6AA"
    feeder = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], env=tier.desk.env,
                              stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    feeder.communicate(label.encode("utf-8"), timeout=10)
    wait_for("xclip to hold the label", lambda: tier.desk.x("xclip", "-selection", "clipboard", "-o") == label, 5)

    program = Program(tier, "signs", extra_env={"DRAFTWERK_ALERT_LOG": alert_log})
    program.wait_window("the application window", program.application_window)
    doc = new_document(program)
    program.wait_settled(doc, steady=0.5)
    desk = program.desk
    choose_tool(program, doc, 0, 0)  # Lines: through two points
    type_point(program, "10,10")
    type_point(program, "100<45")
    dismiss_alert_with_return(program)
    check(said() == ["This character cannot be read here."], f"the alerts said {said()}")
    wait_for("the drawing to take the keys again", lambda: desk.active() == doc, 5)
    desk.key("Escape")
    program.wait_idle(0.3)
    choose_tool(program, doc, 3, 0)  # Texts: text at a point
    type_point(program, "30,40")
    program.wait_idle(0.3)
    desk.key("ctrl+v")
    desk.key("Return")
    program.wait_idle(0.3)
    check(len(said()) == 1, f"the label raised alerts: {said()[1:]}")
    path = os.path.join(tier.scratch, "Diele.cadx")
    save_through_panel(program, path)
    elements = dump(tier, path, "--texts")
    texts = [bytes.fromhex(e[1]).decode("utf-8") for e in elements if e[0] == "text-utf8" and len(e) > 1]
    check(texts == [label], f"the saved drawing holds the texts {texts}")
    check(lines_of(elements) == [], f"the refused coordinates drew {lines_of(elements)}")
    program.quit()

    # The drawing under a name with an emoji, as another program may have named it (without a sidecar,
    # its type comes from the extension), opened from the command line.
    leaf = "Diele \U0001F6AA.cadx"
    named = os.path.join(tier.scratch, leaf)
    os.rename(path, named)
    os.remove(os.path.join(tier.scratch, "._Diele.cadx"))
    program = Program(tier, "signs-named", args=(named,), extra_env={"DRAFTWERK_ALERT_LOG": alert_log})
    doc = program.wait_window("the drawing's window", lambda: (program.documents() or [None])[0])
    program.wait_settled(doc, steady=0.5)
    wait_for("the title to name the file", lambda: utf8_title(desk, doc) == leaf, 5)
    choose_tool(program, doc, 0, 0)
    draw_clicked_line(program, doc, (0.2, 0.3), (0.5, 0.3))
    desk.key("Escape")
    wait_for("the changed mark before the name", lambda: utf8_title(desk, doc) == "\u25c6 " + leaf, 5)
    desk.key("ctrl+q")
    question = program.wait_window("Quit's question", lambda: (program.alerts() or [None])[0])
    check(said()[1:] == [leaf], f"Quit asked {said()[1:]}")
    wait_for("the question to take the keys", lambda: desk.active() == question, 5)
    desk.key("Escape")
    program.wait_window("the question to go", lambda: question not in program.alerts(), 5)
    desk.key("ctrl+z")
    program.wait_idle(0.3)
    mtime = os.stat(named).st_mtime_ns
    desk.key("ctrl+s")
    program.wait_window("Save to write the file again", lambda: os.stat(named).st_mtime_ns != mtime)
    wait_for("the title without the mark", lambda: utf8_title(desk, doc) == leaf, 5)
    program.quit()


def transient_for(desk, window):
    """The window the window manager keeps this one above (WM_TRANSIENT_FOR), or None."""
    m = re.search(r"window id # (0x[0-9a-f]+)", desk.x("xprop", "-id", hex(window), "WM_TRANSIENT_FOR"))
    return int(m.group(1), 16) if m else None


def scenario_front_drawing_takes_the_keys(tier):
    """Three saved drawings side by side, each brought to the front by _NET_ACTIVE_WINDOW (a taskbar, a
    window list) and by Alt+Tab with the pointer over the drawing left behind: each time the palettes go
    with the drawing in front, and the line typed and saved lands in that drawing's file; every file
    read back holds the lines typed into it and no other. The coordinate bar's minimise button takes down
    the drawing in front, if any (openbox), never one behind. A drawing minimised behind leaves the keys
    and the palettes with the one in front; the front one minimised hands them to the drawing the window
    manager gives the keyboard to. A tiling window manager (i3) has no Alt+Tab and minimises nothing: there
    the window manager's activation alone."""
    program = Program(tier, "front-keys")
    desk = program.desk
    docs, paths = [], {}
    for i in range(3):
        doc = first_document(program) if i == 0 else new_document(program)
        if i == 0:
            choose_tool(program, doc, 0, 0)  # Lines: two points
        paths[doc] = os.path.join(tier.scratch, f"front-{i + 1}.cadx")
        save_through_panel(program, paths[doc])
        docs.append(doc)
    choose_from_menu(program, docs[-1], WINDOW_MENU, "Windows Side by Side")
    program.wait_settled(docs)
    typed = {doc: [] for doc in docs}

    def in_front(how, leaving):
        """The drawing the window manager gave the keyboard to, once the palettes went with it."""
        front = wait_for(f"a drawing in front after {how}", lambda: (a := desk.active()) in docs and a != leaving and a,
                         10)

        def kept_above():
            return [docs.index(t) + 1 if t in docs else t for t in (transient_for(desk, w) for w, _ in program.palettes())]

        try:
            program.wait_window(f"the palettes with the drawing in front after {how}",
                                lambda: kept_above() == [docs.index(front) + 1] * 2)
        except Failure:
            raise Failure(f"after {how}, with drawing {docs.index(front) + 1} in front, the palettes are kept above "
                          f"{kept_above()}")
        return front

    def type_line_into_front(how, leaving):
        front = in_front(how, leaving)
        k, n = docs.index(front), len(typed[front])
        line = (100.0 * k + 10.0 * n, 0.0, 100.0 * k + 10.0 * n, 33.0)
        type_point(program, f"{line[0]:g},{line[1]:g}")
        type_point(program, f"{line[2]:g},{line[3]:g}")
        typed[front].append(line)
        program.wait_idle(0.3)
        times = {d: os.stat(p).st_mtime_ns for d, p in paths.items()}
        desk.key("ctrl+s")
        program.wait_window(f"a file saved after {how}",
                            lambda: any(os.stat(p).st_mtime_ns != times[d] for d, p in paths.items()))
        program.wait_idle(0.5)
        for d in docs:
            held = lines_of(dump(tier, paths[d]))
            check(held == typed[d], f"after {how}: {os.path.basename(paths[d])} holds {held}, typed into it "
                                    f"{typed[d]} (the keys went to drawing {k + 1})")
        return front

    def activate(doc, leaving):
        # The pointer stays over the drawing left behind.
        x, y, w, h = desk.geometry(leaving)
        desk.move(x + w // 2, y + h // 2)
        desk.x("xdotool", "windowactivate", str(doc), check_rc=True)

    front = docs[-1]
    for target in docs:
        activate(target, front)
        front = type_line_into_front(f"_NET_ACTIVE_WINDOW to drawing {docs.index(target) + 1}", front)
        check(front == target, f"_NET_ACTIVE_WINDOW brought drawing {docs.index(front) + 1} to the front")
    if desk.wm in TILING:
        program.quit()
        return
    for target in docs:
        # The window manager's Alt+Tab goes back to the drawing that had the keyboard before.
        other = next(d for d in docs if d not in (target, front))
        for doc in (target, other):
            if doc != front:
                activate(doc, front)
                front = in_front(f"_NET_ACTIVE_WINDOW to drawing {docs.index(doc) + 1}", front)
        x, y, w, h = desk.geometry(other)
        desk.move(x + w // 2, y + h // 2)
        # The palettes just went over to the drawing: fluxbox takes a moment over their mapping before its
        # Alt+Tab list is in order again.
        program.wait_idle(0.5)
        desk.key("alt+Tab")
        front = type_line_into_front(f"Alt+Tab to drawing {docs.index(target) + 1}", other)
        check(front == target, f"Alt+Tab brought drawing {docs.index(front) + 1} to the front")

    # The coordinate bar's minimise button: openbox takes the drawing the palettes are kept above down with
    # the bar, which must be the one in front; fluxbox brings the bar straight back.
    bar = next(w for w, _ in program.palettes() if desk.geometry(w)[2] == 243)
    desk.x("xdotool", "windowminimize", str(bar), check_rc=True)
    if desk.wm == "openbox":
        wait_for("a drawing iconified with the coordinate bar",
                 lambda: any(wm_state(desk, d) == "Iconic" for d in docs), 10)
        program.wait_idle(0.5)
        down = [d for d in docs if wm_state(desk, d) == "Iconic"]
        check(down == [front], f"minimising the coordinate bar with drawing {docs.index(front) + 1} in front "
                               f"iconified drawings {[docs.index(d) + 1 for d in down]}")
        now = type_line_into_front("the coordinate bar minimised", front)
        activate(front, now)
        front = type_line_into_front("the drawing minimised with the bar brought back", now)
    else:
        program.wait_idle(1.0)
        check(all(wm_state(desk, d) == "Normal" for d in docs), "minimising the coordinate bar iconified a drawing")
        check(type_line_into_front("the coordinate bar minimised", None) == front,
              "minimising the coordinate bar took the keys from the drawing in front")

    behind = next(d for d in docs if d != front)
    desk.x("xdotool", "windowminimize", str(behind), check_rc=True)
    wait_for("the drawing behind iconified", lambda: wm_state(desk, behind) == "Iconic", 10)
    program.wait_idle(1.0)
    check(desk.active() == front, "minimising a drawing behind took the keyboard from the one in front")
    type_line_into_front("a drawing behind minimised", None)
    desk.x("xdotool", "windowminimize", str(front), check_rc=True)
    wait_for("the drawing in front iconified", lambda: wm_state(desk, front) == "Iconic", 10)
    type_line_into_front("the drawing in front minimised", front)
    program.quit()


def scenario_save_panel_takes_typed_paths(tier):
    """The Save panel honours a path typed into its name field, as the Open panel does: Save As with
    <another folder>/pathtest writes pathtest.cadx in that folder (its extension appended there) and
    nowhere else; Save a Copy As into a folder that does not exist is refused in an alert, the panel
    staying open, and nothing is written; Save As onto a file of another folder than the one shown asks
    first, and Yes replaces that file, not the one of the same name in the folder shown."""
    program = Program(tier, "typed-paths")
    desk = program.desk
    doc = first_document(program)
    draw_clicked_line(program, doc, (0.3, 0.4), (0.6, 0.6))
    desk.key("Escape")
    program.wait_idle(0.3)
    other, third = os.path.join(tier.scratch, "other"), os.path.join(tier.scratch, "third")
    os.mkdir(other)
    os.mkdir(third)

    def panel_with_keys():
        panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
        wait_for("the Save panel to take the keys", lambda: desk.active() == panel, 5)
        return panel

    def typed_in_panel(text):
        desk.key("ctrl+a")
        desk.type(text)
        desk.key("Return")

    def strays(name):
        return [os.path.join(d, f) for top in (program.env["HOME"], tier.scratch)
                for d, _, files in os.walk(top) for f in files if f.startswith(name)]

    target = os.path.join(other, "pathtest.cadx")
    desk.key("ctrl+shift+s")
    panel_with_keys()
    typed_in_panel(os.path.join(other, "pathtest"))
    program.wait_window(f"{target} to be written", lambda: os.path.exists(target) and not program.panels())
    program.wait_idle(0.5)
    check(len(lines_of(dump(tier, target))) == 1, f"{target} does not hold the drawing's line")
    check(strays("pathtest") == [target], f"Save As wrote {strays('pathtest')}")

    choose_from_menu(program, doc, 1, "Export", "Save a Copy As…")
    panel = panel_with_keys()
    typed_in_panel("/nonexistent/dir/ghost")
    dismiss_alert_with_return(program)
    check(program.panels() == [panel], f"the panels after the refusal are {program.panels()}")
    wait_for("the panel to take the keys again", lambda: desk.active() == panel, 5)
    desk.key("Escape")
    program.wait_window("the panel to close", lambda: not program.panels())
    check(not strays("ghost"), f"a copy into a missing folder was written as {strays('ghost')}")

    # The panel shows the drawing's folder, which holds a forms.cadx of its own.
    kept, replaced = os.path.join(other, "forms.cadx"), os.path.join(third, "forms.cadx")
    for path in (kept, replaced):
        with open(path, "wb") as f:
            f.write(b"not the drawing")
    desk.key("ctrl+shift+s")
    panel = panel_with_keys()
    typed_in_panel(os.path.join(third, "forms"))
    question = program.wait_window("the question whether to replace", lambda: next(
        (w for w in program.panels() if w != panel), None))
    wait_for("the question to take the keys", lambda: desk.active() == question, 5)
    desk.key("y")
    program.wait_window(f"{replaced} to be replaced", lambda: not program.panels() and
                        open(replaced, "rb").read() != b"not the drawing")
    program.wait_idle(0.5)
    check(len(lines_of(dump(tier, replaced))) == 1, f"{replaced} does not hold the drawing's line")
    with open(kept, "rb") as f:
        check(f.read() == b"not the drawing", f"{kept} in the folder shown was written")
    program.quit()


def front_by_window_manager(program, docs, doc):
    """Brings the drawing to the front as a taskbar or window list does (_NET_ACTIVE_WINDOW) and waits until
    the program holds it in front: the palettes are kept above it."""
    desk = program.desk
    desk.x("xdotool", "windowactivate", str(doc), check_rc=True)
    wait_for(f"drawing {docs.index(doc) + 1} to take the keyboard", lambda: desk.active() == doc, 10)
    program.wait_window(f"the palettes with drawing {docs.index(doc) + 1}", lambda: all(
        transient_for(desk, w) == doc for w, _ in program.palettes()))
    program.wait_idle(0.5)


def scenario_menu_bar_of_a_drawing_behind(tier):
    """Three saved drawings side by side, another one brought to the front by the window manager each
    time: Layers > Delete Layer Elements… and File > Save chosen in the bar of drawing A empty and save A,
    File > Save As… in the bar of B writes B's lines under the new name, File > Close in the bar of A
    closes A. The files read back after each step: the drawing whose bar was used changed, the others
    not."""
    program = Program(tier, "menu-bar-behind")
    desk = program.desk
    docs, paths, lines = [], {}, {}
    for i, name in enumerate("ABC"):
        doc = first_document(program) if i == 0 else new_document(program)
        if i == 0:
            choose_tool(program, doc, 0, 0)  # Lines: two points
        lines[doc] = [(10.0 * k, 100.0 * i, 10.0 * k + 5.0, 100.0 * i + 40.0) for k in range(i + 1)]
        for line in lines[doc]:
            type_point(program, f"{line[0]:g},{line[1]:g}")
            type_point(program, f"{line[2]:g},{line[3]:g}")
        program.wait_idle(0.3)
        paths[doc] = os.path.join(tier.scratch, name + ".cadx")
        save_through_panel(program, paths[doc])
        docs.append(doc)
    a, b, c = docs
    choose_from_menu(program, c, WINDOW_MENU, "Windows Side by Side")
    program.wait_settled(docs)

    def stamps():
        return {d: os.stat(p).st_mtime_ns for d, p in paths.items() if os.path.exists(p)}

    def check_files(step, changed):
        for d in docs:
            held = lines_of(dump(tier, paths[d]))
            want = [] if d in changed else lines[d]
            check(held == want, f"{step}: {os.path.basename(paths[d])} holds {held}, not {want}")

    front_by_window_manager(program, docs, c)
    before = stamps()
    choose_from_menu(program, a, 3, "Delete Layer Elements…")
    dialog = wait_dialog(program, "Delete Layer Elements")
    desk.key("Return")  # the current layer, the lines', is offered
    program.wait_window("the dialog to close", lambda: dialog not in [w for w, _ in program.dialogs()], 5)
    program.wait_idle(0.5)
    choose_from_menu(program, a, 1, "Save")
    program.wait_window("a drawing's file to be written", lambda: stamps() != before)
    program.wait_idle(0.5)
    check([d for d in docs if stamps()[d] != before[d]] == [a],
          f"Delete Layer Elements… and Save from A's bar with C in front wrote "
          f"{[os.path.basename(paths[d]) for d in docs if stamps()[d] != before[d]]}")
    check_files("Delete Layer Elements… and Save from A's bar with C in front", [a])
    lines[a] = []

    front_by_window_manager(program, docs, a)
    before = stamps()
    copy = os.path.join(tier.scratch, "B copy.cadx")
    choose_from_menu(program, b, 1, "Save As…")
    name_in_save_panel(program, copy)
    held = lines_of(dump(tier, copy))
    check(held == lines[b], f"Save As… from B's bar with A in front wrote {held}, B holds {lines[b]}")
    check(stamps() == before, "Save As… from B's bar with A in front wrote a drawing's own file")
    check_files("Save As… from B's bar with A in front", [a])

    front_by_window_manager(program, docs, c)
    choose_from_menu(program, a, 1, "Close")
    program.wait_window("drawing A to close", lambda: a not in program.documents(), 10)
    program.wait_idle(0.5)
    check(sorted(program.documents()) == sorted([b, c]),
          f"File > Close from A's bar with C in front left {len(program.documents())} drawings open, "
          f"A {'open' if a in program.documents() else 'closed'}, C "
          f"{'open' if c in program.documents() else 'closed'}")
    check(stamps() == before, "File > Close from A's bar wrote a drawing's file")
    program.quit()


def by_wmctrl(program, docs, doc, what):
    """Brings the drawing forward as a window list does (wmctrl's _NET_ACTIVE_WINDOW) and waits until the
    program holds it in front with its palettes and has gone quiet; it must still have the keyboard."""
    desk = program.desk
    desk.x("wmctrl", "-i", "-a", hex(doc), check_rc=True)
    settle_in_front(program, docs, doc, what)


def settle_in_front(program, docs, doc, what):
    desk = program.desk
    name = f"{docs[doc]} ({what})"

    def said(window):
        return docs.get(window, hex(window or 0))

    def where_now():
        above = sorted({said(transient_for(desk, w)) for w, _ in program.palettes()})
        return f"the keyboard is with {said(desk.active())}, the palettes with {', '.join(above)}"
    try:
        wait_for(f"{name} to take the keyboard", lambda: desk.active() == doc, 10)
        program.wait_window(f"the palettes with {name}",
                            lambda: all(transient_for(desk, w) == doc for w, _ in program.palettes()))
    except Failure as failed:
        raise Failure(f"{failed}; {where_now()}")
    program.wait_idle(0.5)
    check(desk.active() == doc, f"{name} was brought forward, then {where_now()}")


def scenario_front_after_many_switches(tier):
    """Three drawings side by side brought forward by the window manager in all six orders, two closed,
    two new ones side by side with the one left: bringing one drawing forward and then another, by the
    window manager and by a click on the title bar, leaves the keyboard with the one chosen last, and the
    points typed each time land there (the drawings saved and read back). So
    does a new drawing brought forward again at once after another one."""
    program = Program(tier, "many-switches")
    desk = program.desk
    names = {}
    first = first_document(program)
    choose_tool(program, first, 0, 0)  # Lines: two points
    olds = [first, new_document(program), new_document(program)]
    names.update({d: f'"{desk.props(d)["title"]}"' for d in olds})
    choose_from_menu(program, olds[-1], WINDOW_MENU, "Windows Side by Side")
    program.wait_settled(olds)
    for order in itertools.permutations(olds):
        for doc in order:
            by_wmctrl(program, names, doc, f"order {[olds.index(d) + 1 for d in order]}")
    for doc in olds[:2]:
        by_wmctrl(program, names, doc, "to be closed")
        desk.key("ctrl+w")
        program.wait_window(f"{names[doc]} to close", lambda: doc not in program.documents(), 10)
    kept = olds[2]
    news = [new_document(program), new_document(program)]
    names.update({d: f'new "{desk.props(d)["title"]}"' for d in news})
    docs = news + [kept]
    choose_from_menu(program, news[-1], WINDOW_MENU, "Windows Side by Side")
    program.wait_settled(docs)
    typed = {d: [] for d in docs}

    def type_line(doc):
        x, y = 10.0 * len(typed[doc]), 100.0 * docs.index(doc)
        line = (x, y, x + 5.0, y + 40.0)
        type_point(program, f"{line[0]:g},{line[1]:g}")
        type_point(program, f"{line[2]:g},{line[3]:g}")
        typed[doc].append(line)
        program.wait_idle(0.5)

    for doc in news:
        by_wmctrl(program, names, doc, "by the window manager after the switches")
        type_line(doc)
    for doc in news:
        x, y, w, _ = desk.shown(doc)
        top = (desk.props(doc)["extents"] or (0, 0, 0, 0))[2]
        desk.click(x + w // 2, y - max(top // 2, 4))
        settle_in_front(program, names, doc, "by a click on its title bar after the switches")
        type_line(doc)
    # A new drawing, and at once another one brought forward and the new one again.
    for _ in range(4):
        fresh = new_document(program)
        names[fresh] = f'new "{desk.props(fresh)["title"]}"'
        docs.append(fresh)
        typed[fresh] = []
        desk.x("wmctrl", "-i", "-a", hex(kept), check_rc=True)
        by_wmctrl(program, names, fresh, f"at once after {names[kept]}")
        type_line(fresh)
    for i, doc in enumerate(docs):
        path = os.path.join(tier.scratch, f"switched-{i + 1}.cadx")
        by_wmctrl(program, names, doc, "to be saved")
        save_through_panel(program, path)
        held = lines_of(dump(tier, path))
        check(held == typed[doc], f"{names[doc]} holds {held}, typed into it {typed[doc]}")
    program.quit()


def menu_by_keys(program, opening, title, item, first_active):
    """Walks the menu that `opening` keys open to the menu of that title with Right, then down to the item
    (its text) with Down, and chooses it with Return. first_active: whether the menu comes with its first
    item active (a menu reached with Right does, one that a key opened at once does not)."""
    desk = program.desk
    if os.path.exists(program.menu_log):
        os.remove(program.menu_log)
    desk.key(*opening)
    wait_for("a menu of the bar to open", desk.popups, 5)

    def opened_title():
        with open(program.menu_log, encoding="utf-8") as f:
            return f.readline().rstrip("\n").split("\t", 1)[1]

    wait_for("the opened menu's items", lambda: os.path.exists(program.menu_log), 5)
    for _ in range(12):
        if opened_title() == title:
            break
        os.remove(program.menu_log)
        desk.key("Right")
        wait_for("the next menu of the bar to open", lambda: os.path.exists(program.menu_log), 5)
        first_active = True
    check(opened_title() == title, f"the arrow keys did not reach the {title} menu")
    downs = steps_to_item(program, item, first_active)
    if downs:
        desk.key(*["Down"] * downs)
    desk.key("Return")
    wait_for("the menu to close", lambda: not desk.popups(), 5)


def close_dialog_by_escape(program, title):
    dialog = wait_dialog(program, title)
    program.desk.key("Escape")
    program.wait_window(f"the {title} dialog to close on Escape",
                        lambda: dialog not in [w for w, _ in program.dialogs()], 5)
    program.wait_idle(0.3)


def tool_by_keys(program, key, group, tool, at, within):
    """The tool menu opened by a key: it opens with its top-left corner `within` pixels of `at` (screen);
    Down to the group, Right into its submenu, Down to the tool, Return."""
    desk = program.desk
    desk.key(key)
    menu = wait_for("the tool menu to open", desk.popups, 5)[0][1]
    check(abs(menu[0] - at[0]) <= within and abs(menu[1] - at[1]) <= within,
          f"{key} opened the tool menu at {menu[0]},{menu[1]}, not at {at[0]},{at[1]}")
    desk.key(*["Down"] * (BUILT_TOOL_GROUPS.index(group) + 1))
    desk.key("Right")
    wait_for("the submenu to open", lambda: len(desk.popups()) >= 2, 5)
    if tool > 0:
        desk.key(*["Down"] * tool)
    desk.key("Return")
    wait_for("the menu to close", lambda: not desk.popups(), 5)
    program.wait_idle(0.3)


def scenario_menus_from_the_keyboard(tier):
    """Keys alone reach every command: F10 opens the first menu of the bar and the arrow keys walk to
    Settings > Drawing Format…, Alt+E opens Edit for Title Block…, File > Save As… opens the Save panel,
    where Tab reaches the format pop-up, the arrows choose DXF and its Options button opens the DXF Export
    Options; Escape closes each. Shift+F10 opens the tool menu at the pointer over the drawing, the Menu
    key at the drawing's centre when the pointer is elsewhere; the tools chosen there draw what is typed."""
    program = Program(tier, "keyboard")
    desk = program.desk
    doc = first_document(program)
    x, y, w, h = desk.shown(doc)

    menu_by_keys(program, ["F10"], "Settings", "Drawing Format…", False)
    close_dialog_by_escape(program, "Drawing Format")
    menu_by_keys(program, ["alt+e"], "Edit", "Title Block…", False)
    close_dialog_by_escape(program, "Title Block")

    menu_by_keys(program, ["F10"], "File", "Save As…", False)
    panel = program.wait_window("the Save panel", lambda: (program.panels() or [None])[0])
    wait_for("the Save panel to take the keys", lambda: desk.active() == panel, 5)
    program.wait_idle(0.5)
    # From the name field past the panel's two buttons to the format pop-up; DXF is the third format.
    desk.key("Tab", "Tab", "Tab", "Down", "Down", "Tab", "Tab", "space")
    close_dialog_by_escape(program, "DXF Export Options")
    wait_for("the Save panel to take the keys again", lambda: desk.active() == panel, 5)
    desk.key("Escape")
    program.wait_window("the Save panel to close on Escape", lambda: not program.panels(), 5)

    # The pointer over the drawing: the tool menu opens there.
    px, py = x + w // 3, y + h // 3
    desk.move(px, py)
    tool_by_keys(program, "shift+F10", 1, 0, (px, py), 2)  # Circles: centre and radius
    type_point(program, "50,50")
    type_point(program, "10")
    # The pointer off the window: the tool menu opens at the drawing's centre, a little above and left of
    # the window's (the menu bar above it, the status lines and the scroll bar below and right of it).
    desk.move(x + w + 20 if x + w + 20 < desk.width else max(x - 20, 0), y + h // 2)
    tool_by_keys(program, "Menu", 0, 0, (x + w // 2, y + h // 2), 40)  # Lines: two points
    type_point(program, "10,10")
    type_point(program, "60,20")
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Keys.cadx")
    save_through_panel(program, path)
    elements = dump(tier, path)
    check(lines_of(elements) == [(10, 10, 60, 20)], f"the line typed after the Menu key: {lines_of(elements)}")
    circles = [tuple(float(v) for v in e[1:4]) for e in elements if e[0] == "arc"]
    check(circles == [(50, 50, 10)], f"the circle typed after Shift+F10: {circles}")
    program.quit()


def window_rows(shot, geometry, masks=()):
    """The pixels of a window's inside on a screenshot, row by row, with the rectangles in masks (x, y,
    width, height on the screen) blanked."""
    x, y, w, h = geometry
    n = shot.pixel_bytes
    rows = []
    for yy in range(y, y + h):
        start = shot.offset + yy * shot.stride + x * n
        row = bytearray(shot.data[start:start + w * n])
        for mx, my, mw, mh in masks:
            if my <= yy < my + mh:
                left, right = max(mx, x) - x, min(mx + mw, x + w) - x
                if left < right:
                    row[left * n:right * n] = bytes((right - left) * n)
        rows.append(bytes(row))
    return rows


def pixels_changed(before, after, pixel_bytes=4):
    """How many pixels differ between two lists of rows of equal sizes, and the box (x, y, width, height
    from the rows' origin) around them."""
    changed, xs, ys = 0, [], []
    for y, (a, b) in enumerate(zip(before, after)):
        if a != b:
            columns = [i // pixel_bytes for i in range(0, len(a), pixel_bytes) if a[i:i + 3] != b[i:i + 3]]
            changed += len(columns)
            xs += [columns[0], columns[-1]]
            ys.append(y)
    box = (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if changed else None
    return changed, box


def scenario_arranged_at_the_sizes_kept(tier):
    """Under a window manager that keeps its own sizes (i3 tiles three drawings side by side), Window items
    1 to 4 ask for places and sizes it refuses: every drawing stays laid out for the window it has, so each
    shows what it showed before (status bar, message line and scroll bars along its edges, its whole menu
    bar), with no layout of a refused size in the middle and no stale pixels below."""
    program = Program(tier, "kept-sizes")
    desk = program.desk
    docs = [first_document(program)]
    for _ in range(2):
        docs.append(new_document(program))
    tiles = program.wait_settled(docs)
    program.wait_idle(0.5)

    def pictures():
        # The pointer in one place for every picture: the screen shows it, and the drawings mark where it
        # is along their edges.
        desk.move(desk.width - 1, desk.height - 1)
        program.wait_idle(0.3)
        # Left out: the palettes, which float above the drawing in front and show the pointer's
        # coordinates, and the scroll bars, whose thumbs follow the view (an arrangement keeps the
        # drawing's bottom edge, the window manager's size its top edge).
        masks = [frame_of(desk, w) for w, _ in program.palettes()]
        for d in docs:
            x, y, w, h = desk.geometry(d)
            masks += [(x + w - 16, y, 16, h), (x + 332, y + h - 16, w - 332, 16)]
        shot = desk.screenshot()
        return [window_rows(shot, desk.geometry(d), masks) for d in docs]

    before = pictures()
    for text in ("Cascade Windows", "Windows Side by Side", "Windows Stacked", "Windows in a Grid"):
        front = wait_for("a drawing in front", lambda: desk.active() in docs and desk.active(), 5)
        choose_from_menu(program, front, WINDOW_MENU, text)
        program.wait_settled(docs)
        now = [desk.geometry(d) for d in docs]
        check(now == tiles, f"{text}: the window manager's tiles {tiles} became {now}")

        def same_as_before():
            changed = [pixels_changed(b, a) for b, a in zip(before, pictures())]
            # A few pixels for the command field's caret, which blinks, and for the origin's mark, which
            # moves with the drawing; a layout of another size changes thousands.
            check(all(c <= 80 for c, _ in changed),
                  f"{text}: the drawings show pixels other than before the arrangement (count and box of "
                  f"each: {changed}); the layout is not the one of the windows' real sizes")
        until_it_holds(same_as_before)
    program.quit()


# At scale 2 three drawings and their palettes take about 100 MB; a window 65534 pixels square takes
# gigabytes.
SCALE_MEMORY_MB = 400


def resident_megabytes(program):
    with open(f"/proc/{program.pid}/status") as f:
        return int(re.search(r"VmRSS:\s+(\d+) kB", f.read()).group(1)) // 1024


def check_within_screen_and_memory(program, what):
    """Every shown window of the program inside the screen with its frame, and the program under the
    memory bound of the scale scenario."""
    desk = program.desk
    for window, props in program.windows():
        if desk.geometry(window) is None:
            continue
        x, y, w, h = frame_of(desk, window)
        check(x >= 0 and y >= 0 and x + w <= desk.width and y + h <= desk.height,
              f"{what}: window {props['title']!r} at {x},{y} size {w}x{h} with its frame reaches outside the "
              f"{desk.width}x{desk.height} screen (the program holds {resident_megabytes(program)} MB)")
    held = resident_megabytes(program)
    check(held <= SCALE_MEMORY_MB, f"{what}: the program holds {held} MB, more than {SCALE_MEMORY_MB} MB")


def scenario_windows_at_scale_two(tier):
    """At scale 2 (QT_SCALE_FACTOR) every window the program shows stays inside the screen and the program
    under SCALE_MEMORY_MB: the application window, three drawings and their palettes, the drawings arranged
    side by side and drawn, a line typed into the one in front and saved."""
    program = Program(tier, "scale-two")
    desk = program.desk
    app = program.wait_window("the application window", program.application_window)
    program.wait_window("the application window shown", lambda: desk.geometry(app))
    until_it_holds(lambda: check_within_screen_and_memory(program, "at start"))
    docs = []
    for _ in range(3):
        desk.key("ctrl+n")
        before = list(docs)
        program.wait_window("a new drawing", lambda: [d for d in program.documents() if d not in before])
        docs = program.documents()
        until_it_holds(lambda: check_within_screen_and_memory(program, f"with {len(docs)} drawing(s)"))
    program.wait_settled(docs)
    front = wait_for("a drawing in front", lambda: desk.active() in docs and desk.active(), 5)
    choose_from_menu(program, front, WINDOW_MENU, "Windows Side by Side")
    program.wait_settled(docs)
    check_within_screen_and_memory(program, "side by side")
    for d in docs:
        check_drawn(desk, d, "a drawing side by side")
    choose_tool(program, front, 0, 0)  # Lines: two points
    type_point(program, "10,10")
    type_point(program, "60,20")
    program.wait_idle(0.3)
    path = os.path.join(tier.scratch, "Scale2.cadx")
    save_through_panel(program, path)
    lines = lines_of(dump(tier, path))
    check(lines == [(10, 10, 60, 20)], f"the line typed at scale 2: {lines}")
    check_within_screen_and_memory(program, "after the save")
    program.quit()


SCENARIOS = [
    ("A main road", scenario_main_road, False),
    ("AU undo marks the drawing changed and Close asks", scenario_undo_marks_changed, False),
    ("B windows settle", scenario_windows_settle, True),
    ("C inside the screen, cascaded", scenario_inside_and_cascaded, True),
    ("D damaged file from the Open panel", scenario_damaged_file_from_panel, False),
    ("E command-line open errors", scenario_command_line_errors, False),
    ("F Escape from a menu", scenario_escape_from_menu, False),
    ("G menu bar fits", scenario_menu_bar_fits, True),
    ("H name already open", scenario_name_already_open, False),
    ("I repair from the menu bar", scenario_repair_from_menu, False),
    ("J import an image", scenario_import_image, False),
    ("K typing into a dialog's selected field", scenario_dialog_field_takes_typing, False),
    ("L fillet from the tool menu", scenario_fillet_from_tool_menu, False),
    ("M circles and arcs", scenario_circles_and_arcs, False),
    ("N a text from the text tool", scenario_text_tool, False),
    ("O pasting into the long-text dialog", scenario_long_text_paste, False),
    ("P lines moved and copied from the tool menu", scenario_move_copy_from_tool_menu, False),
    ("Q pen and line type from the attribute tools", scenario_attribute_tools, False),
    ("R a DXF file from the Open panel", scenario_dxf_from_panel, False),
    ("S dimensions from the tool menu", scenario_dimension_tools, False),
    ("T a hatched area with a hole", scenario_area_with_hole, False),
    ("U deleting from the tool menu", scenario_delete_tools, False),
    ("V polylines from the point-list tools", scenario_point_list_tools, False),
    ("W a line's end dragged with the editing tool", scenario_drag_line_end, False),
    ("X shapes and locks from the editing tools", scenario_shape_tools, False),
    ("Y a symbol defined from a key and exploded", scenario_symbol_from_key, False),
    ("SL symbol library: a symbol copied out, into another drawing and placed", scenario_symbol_library, False),
    ("SP symbol palette: a symbol placed by a click on its name, opened by a double click and written back",
     scenario_symbol_from_palette, False),
    ("SE a symbol opened from the Symbols menu, drawn in and written back", scenario_symbol_window, False),
    ("PO panels over their dialogs, Escape closes dialogs, opened drawings in front", scenario_panels_over_dialogs,
     "all"),
    ("Z keys given, saved and removed from the menus", scenario_keys_from_menu, False),
    ("AA layers moved and copied from the menu bar", scenario_layers_from_menu, False),
    ("AB the drawing scaled from a line", scenario_scale_drawing_from_line, False),
    ("AC the PDF area onto the clipboard", scenario_pdf_area_to_clipboard, False),
    ("AD the title block on New brings the paper template", scenario_title_block_on_new, False),
    ("AF a picture pasted from the clipboard", scenario_paste_picture, False),
    ("AO the pen dialog shrinks to its mode choice", scenario_pens_dialog_height, False),
    ("AP a dimension pen refused in an alert", scenario_dimension_pen_refused, False),
    ("WN a whole-number field refuses 2.5 and 12,5 in an alert and keeps its text selected",
     scenario_whole_number_refused, False),
    ("DF the dimension Fraction pop-up offers 1/2 to 1/256 and its choice is kept", scenario_dimension_fraction,
     False),
    ("AG --print tells each file that does not print and ends", scenario_print_from_command_line, False),
    ("AE a frame printed into a PDF file through the print dialogs", scenario_print_frame_into_pdf, False),
    ("PS pages at the drawing's scale print at their size; the printer's margins are asked about",
     scenario_pages_at_the_drawings_scale, False),
    ("AV a placed page printed on a landscape sheet chosen in the print dialog's properties",
     scenario_placed_page_on_a_landscape_sheet, True),
    ("AJ palettes are tool windows of their size", scenario_palettes_are_tool_windows, False),
    ("AK palettes come back after a restart", scenario_palettes_come_back, False),
    ("AL palette clicks keep the keyboard with the drawing", scenario_palette_clicks_keep_the_keyboard, False),
    ("AU the coordinate bar and the tool palette apart", scenario_palettes_apart, "all"),
    ("AV palettes remembered beyond the screen come back on it", scenario_palettes_inside_the_screen, FLOATING),
    ("PK palettes kept on a screen that shrinks, and when shown again", scenario_palettes_after_the_screen_shrinks,
     False),
    ("EA a one-button alert closes on Escape and Ctrl+period", scenario_escape_closes_a_one_button_alert, False),
    ("MD a minimised drawing comes back with its palettes; a palette does not keep it down",
     scenario_minimised_drawing_comes_back, FLOATING),
    ("AM the status bar's pop-ups and alert", scenario_status_bar_pop_ups, False),
    ("AN a saved view recalled from the Window menu", scenario_saved_view_recalled, False),
    ("AS the layer table and the visibility grid from the menu bar", scenario_layer_table_and_grid, False),
    ("AT a layer's elements deleted and a layer set made", scenario_layer_delete_and_sets, False),
    ("AQ the drawing format refuses a scale of 0", scenario_drawing_format_refuses_a_zero_scale, False),
    ("AR a shortcut moved after alert 131", scenario_shortcut_moved_after_alert, False),
    ("DK a dialog's boxes, pop-ups and buttons from the keyboard alone", scenario_dialogs_from_the_keyboard, "all"),
    ("CA a DXF file of other programs from the command line", scenario_dxf_from_other_programs, False),
    ("CB a DXF file whose blocks fan out to 20,000 instances at one spot", scenario_dxf_fan_out, False),
    ("HP a plot area saved as HPGL through dialog 158 and opened again", scenario_hpgl_save_and_open, False),
    ("IG an IGES file of another program from the Open panel", scenario_iges_from_panel, False),
    ("IH a plot and an IGES file with parts left out tell what, from the Open panel",
     scenario_imports_tell_what_they_left_out, False),
    ("VG a formula variable and a selection table saved with the drawing", scenario_variables_and_selection_table,
     "all"),
    ("ZA zoom by Ctrl+wheel and Ctrl+Alt+drag", scenario_zoom_by_wheel_and_click, "all"),
    ("ZB Save As and Save a Copy As in another format keep the drawing's file", scenario_save_as_in_another_format,
     False),
    ("ZC Save a Copy As never replaces the drawing's own file", scenario_copy_never_replaces_own_file, False),
    ("ZD Save As starts with the drawing's type and takes a drawing's extension typed", scenario_save_as_starts_native,
     False),
    ("ZE an auto-save falling due while coordinates are typed takes no keys", scenario_auto_save_takes_no_keys,
     False),
    ("ZF a file replaced or written behind the program's back is saved over only when the user says so",
     scenario_file_replaced_before_save, False),
    ("HL hole lists saved with dialog 198, STL and CNO lists opened from the Open panel",
     scenario_hole_and_point_lists, False),
    ("IW the object info palette edits a line and a measurement fills the info window", scenario_info_windows,
     False),
    ("IT a picked text listed in the info window and its rows saved as text", scenario_info_window_lists_a_picked_text,
     False),
    ("OI the object info palette: clear of the others, fields selected whole, a mistyped number refused, moved, "
     "under the tool palette, closed", scenario_object_info_palette, FLOATING),
    ("SC a script on the session bus moves, renames and exports a drawing", scenario_script_over_session_bus, False),
    ("SO help and a script without a desktop opener say what could not be opened", scenario_opening_without_an_opener,
     False),
    ("SH splash, About and the colour palette", scenario_shell_periphery, False),
    ("WA windows arranged inside the work area", scenario_arranged_inside_the_work_area, FLOATING),
    ("WK windows arranged where the window manager keeps their sizes stay laid out for them",
     scenario_arranged_at_the_sizes_kept, TILING),
    ("HD at scale 2 every window inside the screen and the program under its memory bound",
     scenario_windows_at_scale_two, {"scaled"}),
    ("MN names beginning with menu signs in the Window and Scripts menus, the user's scripts folder opened",
     scenario_names_that_begin_with_menu_signs, False),
    ("TF a text typed beyond what a text holds stops there and says so", scenario_a_full_text_says_so, False),
    ("LS a survey list and a hole list opened with records they cannot use name them in one alert",
     scenario_lists_name_what_they_skip, False),
    ("OB a batch of opens over the session bus: each file answered at once with its own code, nobody asked",
     scenario_batch_of_opens_over_session_bus, False),
    ("SQ scripted opens read in part and a scripted quit with imported drawings answer at once and ask nobody",
     scenario_scripted_opens_and_quit_tell_what_happened, False),
    ("DW a script's calls while Preferences, the Open panel and the quit question wait for the person: answered "
     "at once with -10150 and never carried out", scenario_calls_while_a_person_is_asked, False),
    ("UN unreadable coordinates refused, a label with m\u00b2 and an emoji pasted whole, a file name with an emoji "
     "in the title with the changed mark before it and in Quit's question", scenario_signs_and_names_as_typed, False),
    ("FK the drawing in front takes the keys and the palettes, however it came there",
     scenario_front_drawing_takes_the_keys, "all"),
    ("FP the Save panel takes a typed path into another folder, refuses a missing one, asks about the file typed",
     scenario_save_panel_takes_typed_paths, False),
    ("MB a command from the menu bar of a drawing behind acts on that drawing", scenario_menu_bar_of_a_drawing_behind,
     "all"),
    ("KB the menus, three dialogs and the tool menu by keys alone", scenario_menus_from_the_keyboard, "all"),
    ("FS the drawing brought forward keeps the keys after many switches, closes and new drawings",
     scenario_front_after_many_switches, FLOATING | TILING | {"scaled"}, 360),
]


# A scenario may carry its own limit as a fourth field; the others have this one. The limits are wide
# enough for a machine busy with other work: only a hanging scenario reaches one.
SCENARIO_LIMIT = 240
# A screen's server and window manager, started and ended.
SCREEN_ALLOWANCE = 120


def scenario_limit(entry):
    return entry[3] if len(entry) > 3 else SCENARIO_LIMIT


# --- The tier ----------------------------------------------------------------------------------------


class Tier:
    def __init__(self, options, desk, scratch):
        self.program, self.dump, self.dialog_probe = options.program, options.dump, options.dialog_probe
        self.output = options.output
        self.desk, self.scratch = desk, scratch
        self.running, self.started = [], []


def runs_on(where, screen):
    """Whether a scenario marked False (the first screen), True (the openbox screens), "all" (every screen at
    scale 1) or a set of window managers (see FLOATING) runs on the screen."""
    if len(screen) > 3 and screen[3] != 1:
        return isinstance(where, (set, frozenset)) and "scaled" in where
    if where == "all":
        return True
    if isinstance(where, (set, frozenset)):
        return screen[2] in where
    return screen[2] == "openbox" and (where or screen == SCREENS[0])


def selected_scenarios(screen, selected):
    return [entry for entry in SCENARIOS if runs_on(entry[2], screen)
            and (not selected or any(s.lower() in entry[0].lower() for s in selected))]


class ScenarioOverrun(Failure):
    pass


def overrun(signum, frame):
    raise ScenarioOverrun("the scenario ran beyond its limit")


def run_screen(options, screen, selected, failures):
    width, height, wm = screen[:3]
    scale = screen[3] if len(screen) > 3 else 1
    signal.signal(signal.SIGALRM, overrun)
    scratch = tempfile.mkdtemp(prefix=f"draftwerk-desktop-{width}x{height}-")
    os.chmod(scratch, 0o700)
    desk = None
    try:
        desk = Desktop(width, height, scratch, wm, scale)
        for entry in selected_scenarios(screen, selected):
            name, scenario, limit = entry[0], entry[1], scenario_limit(entry)
            tier = Tier(options, desk, tempfile.mkdtemp(prefix="s-", dir=scratch))
            label = f"{name} [{width}x{height} {wm}{f' scale {scale:g}' if scale != 1 else ''}]"
            start = time.monotonic()
            try:
                signal.setitimer(signal.ITIMER_REAL, limit)
                try:
                    scenario(tier)
                finally:
                    signal.setitimer(signal.ITIMER_REAL, 0)
                print(f"PASS {label} ({time.monotonic() - start:.1f} s)", flush=True)
            except Exception as error:  # a fault of the driver counts as a failure too
                failures.append(label)
                if isinstance(error, ScenarioOverrun):
                    error = Failure(f"still running after its limit of {limit} s")
                print(f"FAIL {label}: {error}", flush=True)
                if not isinstance(error, Failure):
                    traceback.print_exc()
                keep_evidence(options, desk, tier, label)
            finally:
                for program in list(tier.running):
                    program.kill()
                # Windows of a killed run must be gone before the next scenario counts windows.
                wait_for("the program's windows to go", lambda: not desk.clients(), 10)
    finally:
        if desk:
            desk.close()
        shutil.rmtree(scratch, ignore_errors=True)


def keep_evidence(options, desk, tier, label):
    folder = os.path.join(options.output, re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-"))
    os.makedirs(folder, exist_ok=True)
    try:
        desk.screenshot().save_png(os.path.join(folder, "screen.png"))
        print(f"  screenshot: {os.path.join(folder, 'screen.png')}")
    except Exception as error:
        print(f"  no screenshot: {error}")
    for program in tier.started:
        target = os.path.join(folder, os.path.basename(program.folder) + ".stderr.txt")
        shutil.copyfile(program.stderr_path, target)
        print(f"  standard error: {target}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program")
    parser.add_argument("--dump")
    parser.add_argument("--dialog-probe")
    parser.add_argument("--output", help="folder for screenshots and logs of failures")
    parser.add_argument("--only", action="append", default=[], help="run the scenarios whose names contain this")
    parser.add_argument("--screen", action="append", default=[],
                        help="WIDTHxHEIGHT or WIDTHxHEIGHTxWM (openbox, fluxbox, i3), at the scale SCREENS gives it; "
                             "default every screen of SCREENS")
    parser.add_argument("--plan", action="store_true",
                        help="print each screen as WIDTHxHEIGHTxWM with the seconds its scenarios may take "
                             "together, and run nothing")
    options = parser.parse_args()
    screens = [(int(v[0]), int(v[1]), v[2] if len(v) > 2 else "openbox")
               for v in (s.split("x", 2) for s in options.screen)] or SCREENS
    screens = [next((known for known in SCREENS if known[:3] == screen[:3]), screen) for screen in screens]
    if options.plan:
        for screen in screens:
            entries = selected_scenarios(screen, options.only)
            print("%dx%dx%s %d" % (*screen[:3], SCREEN_ALLOWANCE + sum(scenario_limit(e) + 15 for e in entries)))
        return 0
    for required in ("program", "dump", "dialog_probe", "output"):
        if getattr(options, required) is None:
            parser.error(f"--{required.replace('_', '-')} is required")
    # A terminated run (a CTest timeout) still ends its server, window manager and programs.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    options.program, options.dump = os.path.abspath(options.program), os.path.abspath(options.dump)
    options.dialog_probe = os.path.abspath(options.dialog_probe)
    options.output = os.path.abspath(options.output)
    tools = ("Xvfb", "xdotool", "xprop", "xwininfo", "xclip", "Xephyr", "wmctrl")
    for tool in tools + tuple(sorted({s[2] for s in screens})):
        if shutil.which(tool) is None:
            print(f"missing {tool}: run scripts/ensure-packages.sh")
            return 1
    shutil.rmtree(options.output, ignore_errors=True)
    failures = []
    start = time.monotonic()
    for screen in screens:
        run_screen(options, screen, options.only, failures)
    print(f"{'FAILED' if failures else 'passed'} in {time.monotonic() - start:.0f} s"
          + (f": {', '.join(failures)}" if failures else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
