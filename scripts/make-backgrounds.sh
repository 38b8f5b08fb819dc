#!/usr/bin/env bash
# Makes the stock video backgrounds of Res/background: nine 960 x 540
# pictures drawn here (gradients, soft discs and a horizon), written as
# baseline JPEG by cjpeg (libjpeg-turbo-progs). The names are the ones the
# background scene lists.
set -euo pipefail
cd "$(dirname "$0")/../Res/background"
python3 - <<'PY'
import math, random, subprocess

W, H = 960, 540

def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))

def picture(name, top, bottom, discs, horizon=None, seed=1):
    rnd = random.Random(seed)
    spots = [(rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(40, 160), rnd.uniform(0.15, 0.45))
             for _ in range(discs)]
    rows = bytearray()
    for y in range(H):
        for x in range(W):
            t = (0.7 * y / H + 0.3 * x / W)
            c = list(mix(top, bottom, t))
            if horizon and y > horizon[0] + 20 * math.sin(x / 90.0):
                c = list(mix(c, horizon[1], 0.65))
            for sx, sy, r, a in spots:
                d = math.hypot(x - sx, y - sy)
                if d < r:
                    k = a * (1 - d / r) ** 0.5
                    c = [c[i] + (255 - c[i]) * k for i in range(3)]
            rows += bytes(max(0, min(255, int(v))) for v in c)
    ppm = b"P6 %d %d 255\n" % (W, H) + bytes(rows)
    jpeg = subprocess.run(["cjpeg", "-quality", "82", "-optimize"], input=ppm, capture_output=True, check=True)
    with open(name, "wb") as f:
        f.write(jpeg.stdout)

picture("vexlo-bg-01.jpg", (38, 70, 120), (120, 170, 210), 6, seed=1)
picture("vexlo-bg-02.jpg", (90, 40, 90), (230, 140, 120), 8, seed=2)
picture("vexlo-bg-03.jpg", (20, 90, 80), (160, 210, 170), 5, seed=3)
picture("vexlo-bg-04-2.jpg", (200, 210, 225), (120, 130, 150), 0, horizon=(330, (60, 80, 70)), seed=4)
picture("vexlo-bg-06-2.jpg", (240, 200, 150), (180, 90, 60), 4, horizon=(380, (90, 60, 50)), seed=6)
picture("vexlo-bg-08-2.jpg", (25, 25, 40), (70, 60, 110), 14, seed=8)
picture("vexlo-bg-09-2.jpg", (230, 230, 225), (180, 175, 165), 3, seed=9)
picture("vexlo-bg-10-2.jpg", (110, 160, 200), (230, 235, 240), 0, horizon=(300, (70, 110, 90)), seed=10)
picture("vexlo-bg-11-2.jpg", (60, 50, 45), (150, 120, 95), 7, seed=11)
PY
