#!/usr/bin/env python3
"""Synthesises every sound of the game: the effects (short mono WAVs) and the
music loops (one for the menus, one per level group), using nothing but the
standard library. With sox on the PATH the music loops are written as OGG
Vorbis (a tenth of the size); without it they stay WAV, which the game plays
just as well.

    python3 tools/make_audio.py          # writes Assets/Audio/*.wav and *.ogg

The output is the same on every run (fixed noise generator), so regenerating
without changes leaves git clean apart from the encoder's own bytes.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Audio")
TAU = 2 * math.pi


# ---- building blocks -----------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(buf, part, at=0.0, gain=1.0, wrap=False):
    """Adds `part` into `buf` from `at` seconds; wrap: the tail re-enters at the start (loops)."""
    start = int(at * RATE)
    n = len(buf)
    for i, v in enumerate(part):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain
    return buf


def env_adsr(n, attack, decay, sustain, release):
    """An envelope of n samples: attack, decay to `sustain`, hold, release (seconds)."""
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    out = []
    for i in range(n):
        if i < a:
            e = i / max(a, 1)
        elif i < a + d:
            e = 1 - (1 - sustain) * (i - a) / max(d, 1)
        else:
            e = sustain
        if i > n - r:
            e *= max(0.0, (n - i) / max(r, 1))
        out.append(e)
    return out


def tone(freq, seconds, shape="sine", attack=0.005, decay=0.05, sustain=0.7, release=0.05, sweep_to=None,
         vibrato=0.0, vibrato_rate=6.0):
    """One note; `sweep_to` glides the pitch exponentially over the note."""
    n = int(seconds * RATE)
    env = env_adsr(n, attack, decay, sustain, release)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** (i / max(n - 1, 1))
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * vibrato_rate * t)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        elif shape == "square":
            v = 0.6 if p < 0.5 else -0.6
        elif shape == "saw":
            v = 0.7 * (2 * p - 1)
        else:
            raise ValueError(shape)
        out.append(v * env[i])
    return out


def noise(seconds, rng, attack=0.002, decay=0.1, sustain=0.0, release=0.02, smooth=0.0):
    """White noise, optionally low-passed (smooth 0..0.99: higher is darker)."""
    n = int(seconds * RATE)
    env = env_adsr(n, attack, decay, sustain, release)
    out, last = [], 0.0
    for i in range(n):
        v = rng.uniform(-1, 1)
        last = last * smooth + v * (1 - smooth)
        out.append(last * env[i])
    return out


def pluck(freq, seconds, brightness=3.0):
    """A plucked or bell-like note: a few harmonics with a fast exponential decay."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        e = math.exp(-t * brightness) * min(1.0, i / 40)
        v = math.sin(TAU * freq * t) + 0.35 * math.sin(TAU * 2 * freq * t) * math.exp(-t * 4) \
            + 0.12 * math.sin(TAU * 3 * freq * t) * math.exp(-t * 7)
        out.append(v * e * 0.6)
    return out


def note(name):
    """'A4' -> Hz."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        base += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        base -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((base + (octave - 4) * 12) / 12)


def normalise(buf, peak):
    m = max(1e-9, max(abs(v) for v in buf))
    return [v * peak / m for v in buf]


def fade_edges(buf, seconds=0.004):
    """A few milliseconds of fade at both ends: no click where a sound starts or is cut."""
    n = min(len(buf) // 2, int(seconds * RATE))
    for i in range(n):
        buf[i] *= i / n
        buf[-1 - i] *= i / n
    return buf


def write_wav(path, buf):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in buf))


# ---- effects -------------------------------------------------------------------------

def effects(rng):
    fx = {}
    # The finger goes down: a soft elastic stretch.
    fx["pull"] = tone(260, 0.2, "triangle", attack=0.03, decay=0.1, sustain=0.5, release=0.08, sweep_to=520)
    # A kick: a thump gliding down under a short whoosh of air.
    kick = tone(190, 0.28, "sine", attack=0.002, decay=0.2, sustain=0.0, release=0.05, sweep_to=55)
    mix_into(kick, noise(0.22, rng, decay=0.2, smooth=0.6), gain=0.55)
    fx["kick"] = kick
    # A kick the fuel cuts short: the thump starts, then the engine coughs out.
    short = tone(190, 0.12, "sine", attack=0.002, decay=0.1, sustain=0.2, release=0.02, sweep_to=110)
    mix_into(short, noise(0.1, rng, decay=0.08, smooth=0.6), gain=0.5)
    for k, at in enumerate((0.14, 0.22, 0.28)):
        mix_into(short, noise(0.045, rng, decay=0.04, smooth=0.75), at=at, gain=0.45 - 0.1 * k)
    short += silence(0.04)
    fx["kick-short"] = short
    # An empty tank: two dull falling blips, the engine has nothing to burn.
    empty = tone(200, 0.14, "square", attack=0.004, decay=0.1, sustain=0.3, release=0.03, sweep_to=150)
    mix_into(empty, tone(150, 0.2, "square", attack=0.004, decay=0.15, sustain=0.2, release=0.05, sweep_to=95), at=0.16)
    fx["fuel-empty"] = empty + silence(0.02)
    # Pickups: fuel glugs up, a star chimes, a repair kit rises warmly.
    fuel = silence(0.3)
    for k, f in enumerate((420, 560, 760)):
        mix_into(fuel, tone(f, 0.09, "sine", attack=0.004, decay=0.05, sustain=0.4, release=0.03, sweep_to=f * 1.4),
                 at=0.06 * k)
    fx["pickup-fuel"] = fuel
    star = pluck(note("E6"), 0.45, brightness=7)
    mix_into(star, pluck(note("B6"), 0.4, brightness=8), at=0.07, gain=0.8)
    fx["pickup-star"] = star
    health = silence(0.45)
    for k, n in enumerate(("C5", "E5", "G5")):
        mix_into(health, tone(note(n), 0.2, "triangle", attack=0.01, decay=0.08, sustain=0.5, release=0.08), at=0.08 * k)
    fx["pickup-health"] = health
    # A mine: a crack of noise over a low, rough knock.
    hit = noise(0.4, rng, decay=0.35, smooth=0.3)
    mix_into(hit, tone(95, 0.35, "square", attack=0.002, decay=0.3, sustain=0.0, release=0.04, sweep_to=60), gain=0.8)
    fx["hit"] = hit
    # A black hole takes the ship: a wobbling fall into the deep.
    fx["capture"] = tone(620, 0.75, "saw", attack=0.01, decay=0.2, sustain=0.7, release=0.25, sweep_to=70,
                         vibrato=0.06, vibrato_rate=11)
    # The exit: a rising run that opens up.
    exit_ = silence(1.0)
    for k, n in enumerate(("C5", "E5", "G5", "C6")):
        mix_into(exit_, pluck(note(n), 0.6, brightness=4), at=0.075 * k)
    mix_into(exit_, tone(note("C6"), 0.6, "sine", attack=0.05, decay=0.2, sustain=0.4, release=0.3, vibrato=0.01),
             at=0.3, gain=0.35)
    fx["exit"] = exit_
    # The result stars: each pops a step higher.
    for k, n in enumerate(("C6", "E6", "G6")):
        pop = noise(0.03, rng, decay=0.03, smooth=0.2)
        pop = mix_into(pop + silence(0.35), pluck(note(n), 0.35, brightness=6), at=0.01)
        fx["star-%d" % (k + 1)] = pop
    # A button: a short, soft click.
    fx["tap"] = tone(1100, 0.035, "sine", attack=0.001, decay=0.03, sustain=0.0, release=0.005, sweep_to=700)
    # A group opens: the lock clanks, then a little fanfare.
    unlock = noise(0.08, rng, decay=0.07, smooth=0.1)
    mix_into(unlock, tone(320, 0.08, "square", attack=0.001, decay=0.07, sustain=0.0, release=0.01), gain=0.6)
    unlock += silence(0.7)
    for k, n in enumerate(("G4", "C5", "E5", "G5")):
        mix_into(unlock, pluck(note(n), 0.5, brightness=4), at=0.12 + 0.09 * k)
    fx["unlock"] = unlock
    # Something locked: a short low "no-no".
    locked = tone(165, 0.1, "square", attack=0.003, decay=0.06, sustain=0.4, release=0.02)
    mix_into(locked, tone(131, 0.13, "square", attack=0.003, decay=0.08, sustain=0.3, release=0.03), at=0.12)
    fx["locked"] = locked + silence(0.02)
    # The ship is lost: a burst and a long falling tone.
    lost = noise(0.9, rng, decay=0.8, smooth=0.55)
    mix_into(lost, tone(300, 0.9, "triangle", attack=0.005, decay=0.3, sustain=0.5, release=0.3, sweep_to=40), gain=0.7)
    fx["ship-lost"] = lost
    return {k: fade_edges(normalise(v, 0.8)) for k, v in fx.items()}


# ---- music ---------------------------------------------------------------------------

def chord(names):
    return [note(n) for n in names]


def music_loop(bpm, chords, voice, bass_shape, arp_pattern, arp_octave, rng, pad_gain=0.22, arp_gain=0.3,
               bass_gain=0.35, beats_per_chord=4, shimmer=0.0):
    """A loop of the chords, one bar each: a pad, a bass on the beats, an arpeggio on
    the eighths. Notes that ring past the end re-enter at the start, so the loop is seamless."""
    beat = 60.0 / bpm
    bar = beat * beats_per_chord
    total = bar * len(chords)
    buf = silence(total)
    for c, names in enumerate(chords):
        freqs = chord(names)
        t0 = c * bar
        for f in freqs:
            mix_into(buf, tone(f, bar + 0.3, voice, attack=0.25, decay=0.3, sustain=0.8, release=0.4,
                               vibrato=0.003, vibrato_rate=4.5), at=t0, gain=pad_gain / len(freqs), wrap=True)
        for b in range(beats_per_chord):
            mix_into(buf, tone(freqs[0] / 2, beat * 0.9, bass_shape, attack=0.005, decay=beat * 0.5, sustain=0.35,
                               release=0.05), at=t0 + b * beat, gain=bass_gain, wrap=True)
        for e in range(beats_per_chord * 2):
            k = arp_pattern[e % len(arp_pattern)]
            if k is None:
                continue
            f = freqs[k % len(freqs)] * arp_octave * (2 if k >= len(freqs) else 1)
            mix_into(buf, pluck(f, beat * 1.5, brightness=5), at=t0 + e * beat / 2, gain=arp_gain, wrap=True)
    if shimmer:
        # A faint airy layer, so the loop does not sound bare.
        air = noise(total, rng, attack=0.0, decay=0.0, sustain=1.0, release=0.0, smooth=0.97)
        mix_into(buf, air, gain=shimmer, wrap=True)
    return normalise(buf, 0.7)


def music(rng):
    return {
        # Menus: calm and open.
        "music-menu": music_loop(84, [("A3", "C4", "E4"), ("F3", "A3", "C4"), ("C3", "E3", "G3"), ("G3", "B3", "D4")],
                                 "triangle", "sine", [0, 1, 2, 1, 3, 2, 1, None], 2, rng, shimmer=0.05),
        # Intro: bright and friendly.
        "music-intro": music_loop(100, [("C4", "E4", "G4"), ("G3", "B3", "D4"), ("A3", "C4", "E4"), ("F3", "A3", "C4")],
                                  "triangle", "triangle", [0, 2, 1, 2, 3, 2, 1, 2], 2, rng),
        # Enemies: minor and driving.
        "music-enemies": music_loop(120, [("D3", "F3", "A3"), ("A#2", "D3", "F3"), ("C3", "E3", "G3"), ("A2", "C#3", "E3")],
                                    "saw", "square", [0, 0, 2, 0, 1, 0, 3, 0], 4, rng, pad_gain=0.14, bass_gain=0.4),
        # Vortex Land: swirling and uneasy.
        "music-vortexland": music_loop(92, [("E3", "G3", "B3"), ("C3", "E3", "G3"), ("D3", "F#3", "A3"),
                                            ("B2", "D#3", "F#3")],
                                       "saw", "sine", [0, 1, 2, 3, 2, 1, 0, None], 4, rng, pad_gain=0.16, shimmer=0.08),
        # Circle World: round, bell-like.
        "music-circleworld": music_loop(96, [("F3", "A3", "C4"), ("D3", "F3", "A3"), ("A#2", "D3", "F3"), ("C3", "E3", "G3")],
                                        "sine", "triangle", [0, None, 2, 1, 3, None, 2, 1], 4, rng, arp_gain=0.35),
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(20260613)
    for name, buf in effects(rng).items():
        write_wav(os.path.join(OUT, name + ".wav"), buf)
    sox = shutil.which("sox")
    for name, buf in music(rng).items():
        wav = os.path.join(OUT, name + ".wav")
        if not sox:
            write_wav(wav, buf)
            continue
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, name + ".wav")
            write_wav(src, buf)
            subprocess.run([sox, src, "-C", "2", os.path.join(OUT, name + ".ogg")], check=True)
        if os.path.exists(wav):
            os.remove(wav)
    total = sum(os.path.getsize(os.path.join(OUT, f)) for f in os.listdir(OUT))
    print("wrote %d files to %s (%d bytes)" % (len(os.listdir(OUT)), os.path.normpath(OUT), total), file=sys.stderr)


if __name__ == "__main__":
    main()
