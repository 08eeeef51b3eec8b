#!/usr/bin/env python3
"""What a figure costs the terminal display as it grows, and over a slow link.

Runs the gallery in a pseudo-terminal of its own, announced as foot (a sixel terminal, so no
query is sent), with cells of 8 x 16 pixels and as many cells as the scale asks for (1x, 2x,
3x). It waits for the menu, types the figure's number and Enter, and reads everything the
gallery writes until the bell that ends the figure: as fast as it comes, or at RATE bytes a
second (a throttled link). Prints, for each run, the seconds from Enter to the bell as read,
the bytes read, and the gallery's processor time meanwhile (user + system).

  bench/terminal_link.py BUILD_DIR [--figure N] [--speed vintage] [--rate BYTES_PER_S]
      [--scales 1,2,3] [--mode sixel|kitty]
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

SIZES = {1: (100, 40), 2: (180, 70), 3: (250, 100)}  # cells of 8 x 16 for each scale


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run(prog, scale, figure, speed, rate, mode):
    cols, rows = SIZES[scale]
    pid, fd = pty.fork()
    if pid == 0:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(TERM="foot" if mode == "sixel" else "xterm-kitty", LANG="C.UTF-8",
                   LC_ALL="C.UTF-8")
        env.pop("TMUX", None)
        os.execve(prog, [prog, "--terminal", "--speed", speed], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, cols * 8, rows * 16))
    os.kill(pid, signal.SIGWINCH)

    def read_some(timeout):
        r, _, _ = select.select([fd], [], [], timeout)
        if not r:
            return b""
        try:
            return os.read(fd, 4096 if rate else 65536)
        except OSError:
            return b""

    # The menu: written once it has been quiet for half a second.
    quiet = time.monotonic()
    while time.monotonic() - quiet < 0.5:
        if read_some(0.1):
            quiet = time.monotonic()
    os.write(fd, f"{figure}\r".encode())
    start, cpu0, got = time.monotonic(), cpu_seconds(pid), 0
    while True:
        chunk = read_some(1.0)
        got += len(chunk)
        if b"\a" in chunk:
            break
        if rate and chunk:
            # Reads at `rate` on average: sleep until the bytes so far are due.
            due = start + got / rate
            now = time.monotonic()
            if due > now:
                time.sleep(due - now)
    seconds, cpu = time.monotonic() - start, cpu_seconds(pid) - cpu0
    os.write(fd, b"0\r")
    time.sleep(0.3)
    os.write(fd, b"x")
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        read_some(0.1)
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    else:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    os.close(fd)
    return seconds, got, cpu


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--figure", type=int, default=26)
    ap.add_argument("--speed", default="vintage")
    ap.add_argument("--rate", type=int, default=0)
    ap.add_argument("--scales", default="1,2,3")
    ap.add_argument("--mode", default="sixel", choices=("sixel", "kitty"))
    a = ap.parse_args()
    prog = os.path.join(os.path.abspath(a.build), "vortaniq")
    link = f"{a.rate} B/s" if a.rate else "unthrottled"
    for scale in (int(s) for s in a.scales.split(",")):
        seconds, got, cpu = run(prog, scale, a.figure, a.speed, a.rate, a.mode)
        print(f"figure {a.figure} at {a.speed}, {a.mode} {scale}x, {link}: {seconds:.1f} s, "
              f"{got / 1e6:.2f} MB, CPU {cpu:.2f} s ({100 * cpu / seconds:.0f} %)")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
