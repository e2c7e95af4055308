#!/usr/bin/env python3
"""Time from the quit request to the game's exit while the analytics servers
hang (they take the connection and the request and never answer).

The game runs in its window host on SDL's dummy video driver (no display);
SIGTERM is SDL's quit event, the same the window's close button sends. Each
run starts with a fresh store holding the player's "yes", waits until both
clients have a request parked at the server, then asks the game to quit.

  tools/quit-timing.py build/release/wellflight [--runs 10]

Prints each run, then the median and the worst, in seconds. Also checks that
the events of every run are still in the outbox afterwards (nothing lost), and
shows a sanitizer's report when the game is a sanitized build.
"""
import argparse
import os
import signal
import socket
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time


class HangingServer:
    """Accepts every connection, reads what comes, never answers."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.lock = threading.Lock()
        self.paths = []  # request lines seen
        self.conns = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.conns.append(conn)
            threading.Thread(target=self._read, args=(conn,), daemon=True).start()

    def _read(self, conn):
        data = b""
        while b"\r\n" not in data:
            try:
                chunk = conn.recv(4096)
            except OSError:
                return
            if not chunk:
                return
            data += chunk
        with self.lock:
            self.paths.append(data.split(b" ")[1].decode())
        while True:  # hold it: read and drop the rest, never answer
            try:
                if not conn.recv(65536):
                    return
            except OSError:
                return

    def seen(self):
        with self.lock:
            return list(self.paths)

    def reset(self):
        with self.lock:
            self.paths.clear()
        for c in self.conns:
            try:
                c.close()
            except OSError:
                pass
        self.conns.clear()


def make_store(game, folder):
    store = os.path.join(folder, "store.sqlite")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    subprocess.run([game, "--headless", "--frames", "1", "--store", store], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    db = sqlite3.connect(store)
    db.execute("INSERT OR REPLACE INTO kv(key, kind, value) VALUES('settings.analytics', 1, 'yes')")
    db.commit()
    db.close()
    return store


def waiting_events(store):
    db = sqlite3.connect(store)
    counts = {}
    for table in ("analytics_events", "analytics_progression"):
        try:
            counts[table] = db.execute(f"SELECT count(*) FROM {table}").fetchone()[0]
        except sqlite3.Error:
            counts[table] = 0
    db.close()
    return counts


def one_run(game, server, scene):
    with tempfile.TemporaryDirectory() as folder:
        store = make_store(game, folder)
        base = f"http://127.0.0.1:{server.port}"
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   WF_ANALYTICS_EVENTS_URL=base + "/batch",
                   WF_ANALYTICS_PROGRESSION_URL=base + "/progression")
        server.reset()
        args = [game, "--store", store] + (["--scene", scene] if scene else [])
        log = open(os.path.join(folder, "log.txt"), "w")
        game_proc = subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 60
        want = {"/batch", "/progression"} if scene else {"/batch"}
        while not want <= set(server.seen()):
            if time.monotonic() > deadline or game_proc.poll() is not None:
                game_proc.kill()
                game_proc.wait()
                log.close()
                with open(os.path.join(folder, "log.txt")) as f:
                    tail = f.read()[-2000:]
                raise SystemExit(f"the game posted only {server.seen()}; its log ends:\n{tail}")
            time.sleep(0.05)
        time.sleep(0.2)  # the requests are parked
        began = time.monotonic()
        game_proc.send_signal(signal.SIGTERM)
        rc = game_proc.wait(timeout=60)
        seconds = time.monotonic() - began
        log.close()
        left = waiting_events(store)
        with open(os.path.join(folder, "log.txt")) as f:
            text = f.read()
        if "Sanitizer" in text:
            print(text[text.index("==") if "==" in text else 0:][:3000])
        return seconds, rc, left


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--scene", default="Scenes/Levels/Intro/1",
                        help="scene to start in (a level, so that both clients post); '' for the menu")
    args = parser.parse_args()
    server = HangingServer()
    times = []
    for i in range(args.runs):
        seconds, rc, left = one_run(args.game, server, args.scene)
        times.append(seconds)
        print(f"run {i + 1}: {seconds:.3f} s, exit {rc}, events left in the outbox {left}", flush=True)
        kept = all(left.values()) if args.scene else left["analytics_events"] > 0
        if rc != 0 or not kept:
            print("  (events lost or the game failed)", flush=True)
    print(f"median {statistics.median(times):.3f} s, worst {max(times):.3f} s over {len(times)} runs")


if __name__ == "__main__":
    sys.exit(main())
