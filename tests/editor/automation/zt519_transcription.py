#!/usr/bin/env python3
"""Independent transcription of the Zt519 optimiser for the tests.
Usage: zt519_transcription.py TABLES_HEADER IN.ppm OUT.ppm
The PPM rows are the image's rows in storage order, R G B per pixel."""
import math
import re
import sys


def load_tables(path):
    text = open(path).read()
    return {m.group(1): [int(v) for v in m.group(2).split(",") if v.strip()]
            for m in re.finditer(r"k(\w+)\[256\] = \{([^}]*)\}", text)}


def read_ppm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P6"
    w, h = int(parts[1]), int(parts[2])
    return w, h, bytearray(parts[4][: w * h * 3])


def write_ppm(path, w, h, pix):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(bytes(pix))


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def tdiv(a, b):
    """Integer division truncating towards zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


class Zt519:
    def __init__(self, t):
        self.t = t
        self.tol = [v * 70 >> 8 for v in t["NeutralTolBase"]]
        self.gain = [64 - ((i - 128) ** 2 >> 8) for i in range(256)]
        self.recip = [0xFFFF, 0xFFFF] + [(0x1000000 // i + 128) >> 8 for i in range(2, 256)]
        self.sixth = [255] + [0x10000 // (6 * i) for i in range(1, 256)]

    def hue_index(self, r, g, b):
        mx, mn = max(r, g, b), min(r, g, b)
        if mx == mn:
            return 0
        k = self.sixth[mx - mn]
        if r == mn:
            v = 128 - (((g - b) * k) >> 8)
        elif g == mn:
            v = 213 - (((b - r) * k) >> 8)
        else:
            v = 43 - (((r - g) * k) >> 8)
        return v % 256

    def analyse(self, w, h, pix):
        t = self.t
        self.hist = [0] * 256
        self.sums = [[0, 0, 0] for _ in range(3)]
        self.counts = [0, 0, 0]
        step = 1 if w <= 300 else 4
        for y in range(0, h, step):
            for x in range(0, w, step):
                i = (y * w + x) * 3
                R, G, B = pix[i], pix[i + 1], pix[i + 2]
                dr, dg, db = 255 - R, 255 - G, 255 - B
                self.hist[t["LumR"][dr] + t["LumG"][dg] + t["LumB"][db]] += 1
                g = min(dr, dg, db)
                hh = self.hue_index(R, G, B)
                lim = g + self.tol[hh]
                if 10 <= g <= 245 and dr < lim and dg < lim and db < lim:
                    wt = t["NeutralWeight"][hh]
                    band = 0 if g <= 65 else 1 if g <= 190 else 2
                    s = self.sums[band]
                    s[0] += dr * wt >> 8
                    s[1] += dg * wt >> 8
                    s[2] += db * wt >> 8
                    self.counts[band] += 1
        self.total = w * h

    @staticmethod
    def build_curve(pts):
        n = len(pts) - 1
        u = [0.0] * 4 + [float(i) for i in range(1, n - 2)] + [float(n - 2)] * 4
        end = float(n - 2)

        def N(i, k, x):
            if k == 1:
                return 1.0 if u[i] <= x < u[i + 1] else 0.0
            r = 0.0
            if u[i + k - 1] - u[i] != 0:
                r += ((x - u[i]) / (u[i + k - 1] - u[i])) * N(i, k - 1, x)
            if u[i + k] - u[i + 1] != 0:
                r += ((u[i + k] - x) / (u[i + k] - u[i + 1])) * N(i + 1, k - 1, x)
            return r

        X, Y = [], []
        par = 0.0
        for j in range(33):
            if j == 32:
                X.append(float(pts[n][0]))
                Y.append(pts[n][1] * 257.0)
            else:
                xs = ys = 0.0
                for i in range(n + 1):
                    b = N(i, 4, par)
                    xs += b * pts[i][0]
                    ys += b * (pts[i][1] * 257.0)
                X.append(xs)
                Y.append(ys)
            par += end / 32.0
        rnd = lambda v: int(math.floor(v + 0.5))
        table = list(range(256))
        for j in range(1, 33):
            a, b = rnd(X[j - 1]), rnd(X[j])
            if a == b:
                table[a] = clamp(rnd(Y[j - 1] / 257.0), 0, 255)
            elif b > a:
                step = (Y[j] - Y[j - 1]) / (b - a)
                y = Y[j - 1]
                for k in range(a, b + 1):
                    table[k] = clamp(rnd(y / 257.0), 0, 255)
                    y += step
        return table

    @staticmethod
    def segment(tab, x0, y0, x1, y1):
        dx, dy = x1 - x0, y1 - y0
        n = max(abs(dx), abs(dy))
        x, y, ex, ey = x0, y0, 0, 0
        sgn = lambda v: (v > 0) - (v < 0)
        for _ in range(n + 1):
            moved = False
            ex += abs(dx)
            ey += abs(dy)
            if ex > n:
                ex -= n
                x += sgn(dx)
                moved = True
            if ey > n:
                ey -= n
                y += sgn(dy)
                moved = True
            if moved:
                tab[x] = y
        tab[x0] = y0

    def midtone(self, s):
        a = [clamp(i + ((self.t["MidtoneShape"][i] * abs(s) + 64) >> 7), 0, 255) for i in range(256)]
        if s < 0:
            src = list(a)
            prev = 0
            for j in range(1, 256):
                v = max(src[j], prev)
                self.segment(a, prev, j - 1, v, j)
                prev = v
            self.segment(a, prev, 255, 255, 255)
        return a

    def compute(self):
        t = self.t
        hist = self.hist
        for i in (0, 1, 2, 3, 252, 253, 254, 255):
            hist[i] = 0
        recs = []
        for band, dflt in enumerate((33, 128, 222)):
            if self.counts[band] > 0:
                m = [self.sums[band][c] // self.counts[band] for c in range(3)]
                L = t["LumR"][m[0]] + t["LumG"][m[1]] + t["LumB"][m[2]]
            else:
                L, m = dflt, [dflt] * 3
            recs.append((L, [clamp(v, L - 30, L + 30) for v in m]))
        N = self.total // 500
        k0, k2 = self.counts[0], self.counts[2]
        (L0, M0), (L1, M1), (L2, M2) = recs
        balance = []
        for c in range(3):
            m0, m1, m2 = M0[c], M1[c], M2[c]
            a = tdiv(L1 * 33, m1)
            if k0 == 0:
                p1 = (33, a)
            elif k0 > N:
                p1 = (m0, L0)
            else:
                p1 = (33 + tdiv((m0 - 33) * k0, N), a + tdiv((L0 - a) * k0, N))
            b = 255 - tdiv((255 - L1) * 33, 255 - m1)
            if k2 == 0:
                p3 = (222, b)
            elif k2 > N:
                p3 = (m2, L2)
            else:
                p3 = (222 + tdiv((m2 - 222) * k2, N), b + tdiv((L2 - b) * k2, N))
            balance.append(self.build_curve([(0, 0), p1, (m1, L1), p3, (255, 255)]))
        H = sum(hist)
        lo, acc = 0, 0
        while acc < H * 6 // 256:
            acc += hist[lo]
            lo += 1
        lo = clamp(lo, 10, 250)
        hi, acc = 255, 0
        while acc < H * 4 // 256:
            acc += hist[hi]
            hi -= 1
        hi = clamp(hi, 30, 250)
        s = clamp(tdiv((128 - (lo + ((hi - lo) >> 1))) * 40, 100), -64, 64)
        M = self.midtone(s)
        if hi - lo < 150:
            c = lo + ((hi - lo) >> 1)
            up, dn = c + 75, c - 75
            lo = clamp(dn + (255 - up if up > 255 else 0), 0, 255)
            hi = clamp(up + (dn if dn < 0 else 0), 0, 255)
        lo2 = min(max(lo - (((lo - 13) * 80) >> 7), 13), lo)
        hi2 = min(max(hi + (((242 - hi) * 80) >> 7), hi), 242)
        if lo < hi and hi - lo < 70:
            d = (70 - (hi - lo)) >> 1
            lo, hi = clamp(lo - d, 10, 250), clamp(hi + d, 30, 250)
        elif lo >= hi and lo - hi < 70:
            d = (70 - (lo - hi)) >> 1
            lo, hi = clamp(lo + d, 10, 250), clamp(hi - d, 30, 250)
        C = self.build_curve([(0, 0), (lo, lo2), (lo, lo2), (hi, hi2), (hi, hi2), (255, 255)])
        T = [C[M[i]] for i in range(256)]
        self.final = []
        for c in range(3):
            f = [255 - T[balance[c][255 - i]] for i in range(256)]
            for _ in range(2):
                for i in range(1, 255):
                    f[i] = (((f[i - 1] + f[i + 1] + 1) >> 1) + f[i] + 1) >> 1
            self.final.append(f)

    def rotate(self, R, G, B, shift):
        mx, mn = max(R, G, B), min(R, G, B)
        sat = hue = 0
        if mx != 0:
            e = mx - mn
            sat = e * 65536 // mx
            if sat != 0:
                if R == mx:
                    hue = (G - B) * self.recip[e]
                elif G == mx:
                    hue = (B - R) * self.recip[e] + 0x20000
                else:
                    hue = (R - G) * self.recip[e] + 0x40000
        hue += shift
        if hue < 0:
            hue += 0x60000
        if hue > 0x5FFFF:
            hue -= 0x60000
        if sat == 0 and hue == 0:
            return mx, mx, mx, 0
        f = hue % 0x10000
        p = (mx * (0x10000 - sat)) >> 16
        q = (mx * (0x10000 - (sat >> 8) * (f >> 8))) >> 16
        tt = (mx * (0x10000 - (sat >> 8) * ((0x10000 - f) >> 8))) >> 16
        R, G, B = [(mx, tt, p), (q, mx, p), (p, mx, tt), (p, q, mx), (tt, p, mx), (mx, p, q)][hue >> 16]
        return R, G, B, ((hue >> 8) * 10922) >> 16

    def apply(self, w, h, pix):
        t = self.t
        fr, fg, fb = self.final
        for i in range(0, w * h * 3, 3):
            R, G, B = fr[pix[i]], fg[pix[i + 1]], fb[pix[i + 2]]
            hh = self.hue_index(R, G, B)
            if t["HueShiftByHue"][hh] != 128:
                R, G, B, hh = self.rotate(R, G, B, (t["HueShiftByHue"][hh] - 128) * 512)
            sg = t["SaturationByHue"][hh]
            d = [255 - R, 255 - G, 255 - B]
            g = min(d)
            c = [v - g for v in d]
            k = ((sg - 128) * t["ChromaByGrey"][g]) >> 8
            m = g
            for j in range(3):
                if c[j] > 0:
                    o = (k * self.gain[c[j]]) >> 6
                    if o > 0:
                        c[j] += o
                        m -= o >> 1
                    else:
                        m += -o
            m = max(m, 0)
            for j in range(3):
                pix[i + j] = 255 - (c[j] + m) if c[j] + m < 256 else 0


def main():
    tables = load_tables(sys.argv[1])
    w, h, pix = read_ppm(sys.argv[2])
    z = Zt519(tables)
    z.analyse(w, h, pix)
    z.compute()
    z.apply(w, h, pix)
    write_ppm(sys.argv[3], w, h, pix)


if __name__ == "__main__":
    main()
