# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists the tones in WAV files recorded from the sound device.

usage: tones.py FILE...

Prints one line per tone, in the order played: its frequency in Hz and its
length in milliseconds. Tones follow one another without pauses in such a
recording (the device takes samples as fast as they come), so a tone is a run
of loud samples: each tone fades in and out, and the quiet samples of the
fades part it from the next.
"""

import sys
import wave
from array import array


def samples_of(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise SystemExit(f"{path}: expected 16-bit mono")
        rate = w.getframerate()
        data = array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return rate, data


def tones(rate, data):
    if not data:
        return []
    quiet = max(abs(s) for s in data) / 10
    found, start = [], None
    for i, s in enumerate(list(data) + [0]):
        loud = abs(s) > quiet
        if loud and start is None:
            start = i
        elif not loud and start is not None:
            run = data[start:i]
            flips = [k for k in range(1, len(run)) if (run[k - 1] < 0) != (run[k] < 0)]
            # Half periods between the first and the last sign change.
            hz = (len(flips) - 1) / 2 / ((flips[-1] - flips[0]) / rate) if len(flips) > 1 else 0
            found.append((hz, len(run) / rate * 1000))
            start = None
    return found


def main(paths):
    for path in paths:
        for hz, ms in tones(*samples_of(path)):
            print(f"{hz:.0f} {ms:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
