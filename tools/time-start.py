#!/usr/bin/env python3
"""Times the game's start from outside the process, as a player sees it.

Starts a virtual X server of its own, then the game on it with a throw-away storage folder, and
takes the time from the moment the game is started:

- window: the game's window ("Pixel World") is on the X server's screen, mapped (polled with
  xwininfo every 10 ms);
- menu: the main menu is entered ("[MainMenu] entered" on the game's standard error, which is not
  buffered; the line's arrival is timed here);
- intro over: the intro clip played over the menu has ended ("[MainMenu] the intro ended"); a
  player may skip it with a click from the menu's entrance on.

Each of `--runs` starts (default 5) gets a fresh storage folder, so every start is a first start
(what a new player meets). The game is ended (SIGTERM) once the intro is over.
Prints every run and the median and range of each time, with the machine's load average.

    python3 tools/time-start.py --runs 5 build/bin/pixelworld
    python3 tools/time-start.py --runs 5 --cores 4,5 build/bin/pixelworld
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TITLE = "Pixel World"


def free_display():
    for number in range(140, 240):
        if not os.path.exists("/tmp/.X%d-lock" % number) and not os.path.exists("/tmp/.X11-unix/X%d" % number):
            return number
    sys.exit("no free X display number")


def start_server(number):
    server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if os.path.exists("/tmp/.X11-unix/X%d" % number):
            done = subprocess.run(["xwininfo", "-root", "-display", ":%d" % number], capture_output=True)
            if done.returncode == 0:
                return server
        time.sleep(0.02)
    server.kill()
    sys.exit("the virtual X server did not start")


def window_shown(number):
    done = subprocess.run(["xwininfo", "-root", "-tree", "-display", ":%d" % number], capture_output=True,
                          text=True)
    return any('"%s"' % TITLE in line for line in done.stdout.splitlines())


def run_once(game, number, cores, timeout):
    storage = tempfile.mkdtemp(prefix="pixelworld-start-")
    environment = dict(os.environ, DISPLAY=":%d" % number, QZ_STORAGE_ROOT=storage, QZ_STEAM_ID="42",
                       ALSOFT_DRIVERS="null")
    command = ([] if not cores else ["taskset", "-c", cores]) + [game]
    times = {}
    started = time.monotonic()
    process = subprocess.Popen(command, cwd=ROOT, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, errors="replace")

    def read_log():
        for line in process.stderr:
            now = time.monotonic() - started
            if "[MainMenu] entered" in line and "menu" not in times:
                times["menu"] = now
            if "[MainMenu] the intro" in line and "intro" not in times:
                times["intro"] = now

    reader = threading.Thread(target=read_log, daemon=True)
    reader.start()
    while process.poll() is None and time.monotonic() - started < timeout and "intro" not in times:
        if "window" not in times and window_shown(number):
            times["window"] = time.monotonic() - started
        time.sleep(0.01)
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
    process.wait()
    reader.join(timeout=5)
    shutil.rmtree(storage, ignore_errors=True)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("game", help="the game's executable (build/bin/pixelworld)")
    parser.add_argument("--runs", type=int, default=5, help="starts to time (default 5)")
    parser.add_argument("--cores", default="", help="pin the game to these cores (taskset -c)")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds a start may take")
    args = parser.parse_args()
    for tool in ["Xvfb", "xwininfo"] + (["taskset"] if args.cores else []):
        if shutil.which(tool) is None:
            parser.error("%s is needed" % tool)
    game = os.path.abspath(args.game)
    number = free_display()
    server = start_server(number)
    kept = {"window": [], "menu": [], "intro": []}
    loads = []
    try:
        for run in range(args.runs):
            times = run_once(game, number, args.cores, args.timeout)
            loads.append(os.getloadavg()[0])
            print("run %d: %s, load %.1f" % (run + 1, ", ".join(
                "%s %.3f s" % (name, times[name]) if name in times else "%s never" % name
                for name in kept), loads[-1]))
            for name in kept:
                if name in times:
                    kept[name].append(times[name])
    finally:
        server.terminate()
        server.wait()
    print("%d runs%s, load %.1f-%.1f" % (args.runs, ", cores " + args.cores if args.cores else "", min(loads),
                                          max(loads)))
    for name, values in kept.items():
        if values:
            print("  %s: median %.3f s (%.3f-%.3f), %d runs" % (name, statistics.median(values), min(values),
                                                                max(values), len(values)))


if __name__ == "__main__":
    main()
