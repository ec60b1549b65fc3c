#!/usr/bin/env python3
"""Writes the editor's three typing clicks as 16-bit PCM WAV at 44,100 Hz.

Each click is a short decaying tone with a burst of noise at its start, the
way a key's strike sounds; the enter click rings longer, like a carriage bell.

    makeclicks.py OUTPUT_FOLDER
"""
import math
import random
import struct
import sys
import wave

RATE = 44100

# name, channels, seconds, tone in Hz, decay per second, noise share
CLICKS = [
    ("writing.wav", 2, 0.27, 1800.0, 38.0, 0.5),
    ("delete.wav", 2, 0.10, 1100.0, 60.0, 0.6),
    ("enter.wav", 1, 1.24, 1320.0, 4.5, 0.2),
]


def samples(seconds, tone, decay, noise):
    rng = random.Random(tone)
    count = int(RATE * seconds)
    fade = int(RATE * 0.005)
    for i in range(count):
        t = i / RATE
        envelope = math.exp(-decay * t)
        burst = math.exp(-400.0 * t) * rng.uniform(-1.0, 1.0)
        value = (1.0 - noise) * math.sin(2 * math.pi * tone * t) * envelope + noise * burst
        # A short fade at the end keeps the last sample from clicking again.
        if i > count - fade:
            value *= (count - i) / fade
        yield int(max(-1.0, min(1.0, value * 0.6)) * 32767)


def write(folder, name, channels, seconds, tone, decay, noise):
    with wave.open(f"{folder}/{name}", "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = bytearray()
        for value in samples(seconds, tone, decay, noise):
            frames += struct.pack("<h", value) * channels
        out.writeframes(bytes(frames))


if __name__ == "__main__":
    for click in CLICKS:
        write(sys.argv[1], *click)
