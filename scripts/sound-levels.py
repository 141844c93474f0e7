#!/usr/bin/env python3
"""Levels and spectra of the game's sounds, from WAV files (16-bit PCM).

Prints, per file: length, peak and RMS in dBFS, DC offset, the share of
energy in four bands, the spectral centroid, and for loops the jump at the
wrap compared with ordinary steps between samples. Standard library only.
"""
import cmath
import math
import os
import struct
import sys
import wave


def read(path):
    with wave.open(path, "rb") as w:
        ch, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(n)
    if width != 2:
        raise SystemExit(f"{path}: only 16-bit PCM")
    vals = struct.unpack(f"<{len(raw) // 2}h", raw)
    mono = [sum(vals[i:i + ch]) / ch / 32768.0 for i in range(0, len(vals), ch)]
    return mono, rate


def fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    tw = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + tw[k] for k in range(n // 2)] + [even[k] - tw[k] for k in range(n // 2)]


def spectrum(s, rate, size=2048, windows=24):
    """Average power spectrum over up to `windows` Hann windows spread over the clip."""
    if len(s) < size:
        s = s + [0.0] * (size - len(s))
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / size) for i in range(size)]
    starts = sorted({int(k * (len(s) - size) / max(1, windows - 1)) for k in range(windows)})
    power = [0.0] * (size // 2)
    for st in starts:
        f = fft([s[st + i] * hann[i] for i in range(size)])
        for k in range(size // 2):
            power[k] += abs(f[k]) ** 2
    return [(k * rate / size, p) for k, p in enumerate(power)]


def db(x):
    return 20 * math.log10(x) if x > 0 else -float("inf")


def main(folder):
    bands = [(0, 150), (150, 600), (600, 3000), (3000, 1e9)]
    print(f"{'clip':<12}{'sec':>6}{'peak':>7}{'rms':>7}{'dc':>8}   bands <150/150-600/600-3k/>3k %   centroid  seam")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".wav"):
            continue
        s, rate = read(os.path.join(folder, name))
        peak = max(abs(v) for v in s)
        rms = math.sqrt(sum(v * v for v in s) / len(s))
        dc = sum(s) / len(s)
        power = spectrum(s, rate)
        total = sum(p for _, p in power) or 1
        shares = [100 * sum(p for f, p in power if lo <= f < hi) / total for lo, hi in bands]
        centroid = sum(f * p for f, p in power) / total
        steps = sorted(abs(s[i] - s[i - 1]) for i in range(1, len(s)))
        seam = abs(s[0] - s[-1]) / (steps[len(steps) * 999 // 1000] or 1)
        print(f"{name[:-4]:<12}{len(s) / rate:6.2f}{db(peak):7.1f}{db(rms):7.1f}{dc:8.4f}   "
              + "/".join(f"{v:4.0f}" for v in shares) + f"   {centroid:7.0f}  {seam:5.2f}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
