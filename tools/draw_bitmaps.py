#!/usr/bin/env python3
"""Draws the program's button, menu and toolbar images as XPM files.

Every image is a list of shapes on a 16 x 16 grid (scaled for 24 x 24),
sampled 4 x 4 per pixel; a pixel takes the colour that covers most of it,
or stays transparent when less than half of it is covered.
Run: tools/draw_bitmaps.py editor/resources/bitmaps
"""
import math
import os
import sys

INK = '#303030'
PALETTE = {'k': INK, 'b': '#2060B0', 'r': '#C02020', 'g': '#208020', 'y': '#E0B000', 'w': '#FFFFFF',
           's': '#A0A0A0', 'o': '#E07000', 'l': '#90C0F0'}

# Shapes: (kind, colour, params...). Coordinates on the 16 grid.
def rect(c, x0, y0, x1, y1): return ('rect', c, x0, y0, x1, y1)
def frame(c, x0, y0, x1, y1, w=1.0): return ('frame', c, x0, y0, x1, y1, w)
def line(c, pts, w=1.4): return ('line', c, pts, w)
def disc(c, cx, cy, r): return ('disc', c, cx, cy, r)
def ring(c, cx, cy, r, w=1.3): return ('ring', c, cx, cy, r, w)
def arc(c, cx, cy, r, a0, a1, w=1.5): return ('arc', c, cx, cy, r, a0, a1, w)
def poly(c, pts): return ('poly', c, pts)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = 0 if dx == dy == 0 else max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def inside_poly(px, py, pts):
    n, hit = len(pts), False
    for i in range(n):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def covers(s, x, y):
    k = s[0]
    if k == 'rect':
        return s[2] <= x <= s[4] and s[3] <= y <= s[5]
    if k == 'frame':
        x0, y0, x1, y1, w = s[2:]
        return x0 <= x <= x1 and y0 <= y <= y1 and not (x0 + w < x < x1 - w and y0 + w < y < y1 - w)
    if k == 'line':
        pts, w = s[2], s[3]
        return any(seg_dist(x, y, *pts[i], *pts[i + 1]) <= w / 2 for i in range(len(pts) - 1))
    if k == 'disc':
        return math.hypot(x - s[2], y - s[3]) <= s[4]
    if k == 'ring':
        d = math.hypot(x - s[2], y - s[3])
        return abs(d - s[4]) <= s[5] / 2
    if k == 'arc':
        cx, cy, r, a0, a1, w = s[2:]
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return abs(d - r) <= w / 2 and (a0 <= a <= a1 or a0 <= a + 360 <= a1)
    if k == 'poly':
        return inside_poly(x, y, s[2])
    raise ValueError(k)


def render(shapes, size):
    scale, n = size / 16.0, 4
    rows = []
    for py in range(size):
        row = ''
        for px in range(size):
            count = {}
            for sy in range(n):
                for sx in range(n):
                    x, y = (px + (sx + 0.5) / n) / scale, (py + (sy + 0.5) / n) / scale
                    top = None
                    for s in shapes:
                        if covers(s, x, y):
                            top = s[1]
                    if top:
                        count[top] = count.get(top, 0) + 1
            total = sum(count.values())
            row += max(count, key=count.get) if total * 2 >= n * n else '.'
        rows.append(row)
    return rows


def xpm(name, rows):
    used = sorted({c for r in rows for c in r if c != '.'})
    out = ['/* XPM */', 'static const char *%s[] = {' % name,
           '"%d %d %d 1",' % (len(rows[0]), len(rows), len(used) + 1), '". c None",']
    out += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
    out += ['"%s",' % r for r in rows[:-1]] + ['"%s"' % rows[-1], '};', '']
    return '\n'.join(out)


# A 3 x 5 digit font for the zoom images.
DIGITS = {'1': ['.#.', '##.', '.#.', '.#.', '###'], '2': ['##.', '..#', '.#.', '#..', '###'],
          '3': ['##.', '..#', '.#.', '..#', '##.'], '4': ['#.#', '#.#', '###', '..#', '..#'],
          '5': ['###', '#..', '##.', '..#', '##.'], '6': ['.##', '#..', '###', '#.#', '###'],
          '7': ['###', '..#', '.#.', '.#.', '.#.'], '8': ['###', '#.#', '###', '#.#', '###'],
          '9': ['###', '#.#', '###', '..#', '##.']}


def digit(ch, x, y, c='k'):
    return [rect(c, x + i, y + j, x + i + 1, y + j + 1) for j, r in enumerate(DIGITS[ch]) for i, v in enumerate(r)
            if v == '#']


# Building blocks.
def page(x0=3, y0=1, x1=13, y1=15):
    return [rect('w', x0, y0, x1, y1), frame('k', x0, y0, x1, y1), poly('k', [(x1 - 3, y0), (x1, y0), (x1, y0 + 3)])]

def folder(open_=False):
    s = [poly('y', [(1, 4), (6, 4), (7, 6), (15, 6), (15, 14), (1, 14)]), line('k', [(1, 4), (6, 4), (7, 6), (15, 6), (15, 14), (1, 14), (1, 4)], 1.0)]
    if open_:
        s += [poly('o', [(3, 8), (16, 8), (14, 14), (1, 14)]), line('k', [(3, 8), (16, 8), (14, 14)], 1.0)]
    return s

def floppy():
    return [rect('b', 2, 2, 14, 14), rect('w', 4, 2, 12, 7), rect('s', 5, 10, 11, 14), rect('k', 9, 3, 11, 6),
            frame('k', 2, 2, 14, 14)]

def picture(x0=1, y0=3, x1=15, y1=13):
    return [rect('l', x0, y0, x1, y1), poly('g', [(x0, y1), (x0 + (x1 - x0) * 0.35, y0 + (y1 - y0) * 0.45),
                                                 (x0 + (x1 - x0) * 0.6, y0 + (y1 - y0) * 0.75),
                                                 (x0 + (x1 - x0) * 0.8, y0 + (y1 - y0) * 0.55), (x1, y1)]),
            disc('y', x1 - 3, y0 + 3, 1.5), frame('k', x0, y0, x1, y1)]

def arrow(c, pts, w=1.6):  # a line with a head at its last point
    (ax, ay), (bx, by) = pts[-2], pts[-1]
    a = math.atan2(by - ay, bx - ax)
    h = [(bx - 3.5 * math.cos(a - 0.6), by - 3.5 * math.sin(a - 0.6)), (bx, by),
         (bx - 3.5 * math.cos(a + 0.6), by - 3.5 * math.sin(a + 0.6))]
    return [line(c, pts, w), line(c, h, w)]

def curved(c, cw):  # a turning arrow, clockwise or not
    if cw:
        return [arc(c, 8, 9, 5, 0, 200, 1.8)] + [poly(c, [(10, 10), (16, 9), (13, 13.5)])]
    return [arc(c, 8, 9, 5, -20, 180, 1.8)] + [poly(c, [(6, 10), (0, 9), (3, 13.5)])]

def cross(c, x0, y0, x1, y1, w=2.0):
    return [line(c, [(x0, y0), (x1, y1)], w), line(c, [(x0, y1), (x1, y0)], w)]

def magnifier():
    return [disc('w', 6.5, 6.5, 4.5), ring('k', 6.5, 6.5, 4.5, 1.6), line('k', [(10, 10), (14.5, 14.5)], 2.4)]

def grid(c='s'):
    s = [rect('w', 2, 2, 14, 14)]
    for i in range(2, 15, 4):
        s += [line(c, [(i, 2), (i, 14)], 0.8), line(c, [(2, i), (14, i)], 0.8)]
    return s

def printer():
    return [rect('w', 4, 1, 12, 7), frame('k', 4, 1, 12, 7), rect('s', 1, 6, 15, 12), frame('k', 1, 6, 15, 12),
            rect('w', 4, 10, 12, 15), frame('k', 4, 10, 12, 15), disc('g', 13, 8, 0.8)]

def pencil():
    return [poly('y', [(3, 11), (11, 3), (13, 5), (5, 13)]), poly('k', [(3, 11), (5, 13), (2, 14)]),
            line('k', [(3, 11), (11, 3), (13, 5), (5, 13), (3, 11)], 0.9)]

def mosaic():
    cols = ['r', 'y', 'g', 'b', 'o', 'l', 'b', 'g', 'y']
    return [rect(cols[i * 3 + j], 1 + j * 5, 1 + i * 5, 5 + j * 5, 5 + i * 5) for i in range(3) for j in range(3)]

def thumbs():
    return sum([[rect('l', x, y, x + 6, y + 6), rect('g', x, y + 4, x + 6, y + 6), frame('k', x, y, x + 6, y + 6, 0.9)]
                for x in (1, 9) for y in (1, 9)], [])

def pixel_grid(dot, x_=False):
    s = grid() + [rect(dot, 6.2, 6.2, 9.8, 9.8)]
    return s + (cross('k', 9, 9, 15, 15, 1.8) if x_ else [])

def flag(stripes):
    return [rect(c, 1, 3 + i * 10 / len(stripes), 15, 3 + (i + 1) * 10 / len(stripes)) for i, c in enumerate(stripes)] + \
           [frame('k', 1, 3, 15, 13, 0.8)]


IMAGES = {
    # dialog buttons
    190: curved('k', False) + [disc('k', 8, 9, 1)],                              # reset
    208: printer(),                                                                # printer settings
    210: cross('r', 3, 3, 13, 13, 2.6),                                            # delete
    218: mosaic(),                                                                 # create mosaic
    219: folder(True),                                                             # load
    220: floppy(),                                                                 # save
    221: thumbs(),                                                                 # mosaic parts
    249: page(1, 1, 10, 12) + page(6, 4, 15, 15),                                  # copy
    256: page() + [rect('l', 5, 4, 11, 8), line('k', [(5, 10), (11, 10)], 1), line('k', [(5, 12), (11, 12)], 1)],
    324: [ring('k', 8, 8, 6.3, 1.5), arc('b', 8, 8, 3, 40, 320, 1.6)],             # copyright
    336: [rect('w', 2, 2, 14, 14), poly('k', [(2, 2), (14, 2), (2, 14)]), frame('k', 2, 2, 14, 14)],  # negative
    370: [ring('r', 8, 8, 4.5, 1.4), line('k', [(8, 1), (8, 15)], 1), line('k', [(1, 8), (15, 8)], 1)],  # reference point
    380: curved('b', False),                                                       # undo
    382: curved('b', True),                                                        # redo
    405: page() + [line('k', [(5, 7), (11, 7)], 1.2), line('k', [(5, 10), (11, 10)], 1.2)],  # estimate size
    433: [poly('g', [(4, 2), (14, 8), (4, 14)]), line('k', [(4, 2), (14, 8), (4, 14), (4, 2)], 0.9)],  # play
    435: floppy(),
    443: folder(True),
    516: folder() + [disc('k', 5, 10, 1), disc('k', 8, 10, 1), disc('k', 11, 10, 1)],  # path
    569: magnifier(),                                                              # search
    1086: page(1, 1, 10, 13) + arrow('g', [(7, 11), (15, 11)]),                    # move
    431: picture() + [rect('w', 9, 8, 14, 12), frame('r', 9, 8, 14, 12)],         # logo
    213: [disc('b', 8, 8, 7), rect('w', 7, 7, 9, 13), rect('w', 7, 3, 9, 5)],     # information
    393: [rect('w', 1, 3, 15, 15), rect('r', 1, 3, 15, 6), frame('k', 1, 3, 15, 15), rect('k', 4, 1, 5, 4),
          rect('k', 11, 1, 12, 4)] + [rect('k', x, y, x + 2, y + 2) for x in (3, 7, 11) for y in (8, 11)],  # date
    # batch steps
    227: [frame('k', 1, 1, 15, 15, 1), arc('k', 15, 15, 12, 90, 180, 1.6)],       # gamma
    228: [ring('k', 8, 8, 6, 1.4), poly('k', [(8, 2)] + [(8 - 6 * math.sin(a / 10), 8 - 6 * math.cos(a / 10)) for a in range(0, 32)] + [(8, 14)])],
    298: [disc('k', x, y, 0.9) for x, y in ((3, 3), (7, 2), (12, 4), (4, 7), (10, 8), (13, 12), (6, 12), (2, 13))],
    229: [poly(c, [(8, 8), (8 + 7 * math.cos(math.radians(a)), 8 - 7 * math.sin(math.radians(a))),
                   (8 + 7 * math.cos(math.radians(a + 30)), 8 - 7 * math.sin(math.radians(a + 30))),
                   (8 + 7 * math.cos(math.radians(a + 60)), 8 - 7 * math.sin(math.radians(a + 60)))])
          for a, c in ((0, 'r'), (60, 'y'), (120, 'g'), (180, 'l'), (240, 'b'), (300, 'o'))],
    301: [disc('r', 6, 6, 4.5), disc('g', 10, 6, 4.5), disc('b', 8, 10.5, 4.5)],  # colour adjustment
    233: [poly('k', [(1, 14), (8, 2), (8, 14)]), poly('s', [(8, 2), (15, 14), (8, 14)])],  # soften/sharpen
    462: picture() + [poly('y', [(12, 0), (13, 3), (16, 4), (13, 5), (12, 8), (11, 5), (8, 4), (11, 3)])],
    451: picture() + [rect('w', 9, 8, 14, 12), frame('r', 9, 8, 14, 12)],
    530: pixel_grid('r'),                                                          # stuck pixel
    303: [frame('s', 1, 1, 15, 15), frame('k', 1, 8, 8, 15)] + arrow('b', [(6, 10), (13, 3)]),  # resize
    401: [line('k', [(4, 1), (4, 12), (15, 12)], 1.8), line('k', [(1, 4), (12, 4), (12, 15)], 1.8)],  # cut
    252: curved('k', True),                                                        # rotate
    # naming
    316: [poly('y', [(1, 5), (10, 5), (15, 8), (10, 11), (1, 11)]), line('k', [(1, 5), (10, 5), (15, 8), (10, 11), (1, 11), (1, 5)], 0.9)],
    314: [line('k', [(6, 2), (4, 14)], 1.3), line('k', [(12, 2), (10, 14)], 1.3), line('k', [(2, 6), (14, 6)], 1.3),
          line('k', [(2, 10), (14, 10)], 1.3)],                                    # number
    235: pencil(),                                                                 # rename / description
    318: arrow('b', [(2, 5), (13, 5)]) + arrow('g', [(14, 11), (3, 11)]),         # convert
    310: [poly('b', [(8, 2), (14, 9), (10, 9), (10, 14), (6, 14), (6, 9), (2, 9)])],  # up
    312: [poly('b', [(8, 14), (14, 7), (10, 7), (10, 2), (6, 2), (6, 7), (2, 7)])],   # down
    237: folder(True),
    238: floppy(),
    532: pixel_grid('g'),
    533: pixel_grid('g', True),
    531: pixel_grid('r', True),
    529: folder(True),
    248: floppy(),
    # menu items
    205: [rect('s', 2, 1, 10, 15), frame('k', 2, 1, 10, 15)] + arrow('r', [(7, 8), (15, 8)], 1.8),  # exit
    206: floppy(),
    207: folder(True),
    254: page(2, 1, 14, 15) + [line('s', [(8, 1), (8, 15)], 0.8), line('s', [(2, 8), (14, 8)], 0.8)],  # poster
    209: page(3, 3, 11, 13) + curved('b', True),                                   # rotate element
    211: [rect('s', 1, 5, 15, 11), frame('k', 1, 5, 15, 11)] + [rect('b', x, 7, x + 2, 9) for x in (3, 7, 11)],
    212: [disc('k', 8, 8, 6)] + [rect('k', 7, 0.5, 9, 15.5), rect('k', 0.5, 7, 15.5, 9)] + [disc('w', 8, 8, 2.5)],
    214: [rect('b', 2, 1, 14, 15), rect('w', 4, 2, 13, 13), frame('k', 2, 1, 14, 15), line('k', [(6, 5), (11, 5)], 1),
          line('k', [(6, 8), (11, 8)], 1)],                                        # manual
    223: [poly('w', [(1, 8), (8, 3), (15, 8), (8, 13)]), line('k', [(1, 8), (8, 3), (15, 8), (8, 13), (1, 8)], 1),
          disc('b', 8, 8, 2.5)],                                                   # visualisation
    224: flag(['k', 'r', 'y']),                                                    # German
    225: [rect('b', 1, 3, 15, 13), line('w', [(1, 3), (15, 13)], 2.4), line('w', [(1, 13), (15, 3)], 2.4),
          line('r', [(1, 3), (15, 13)], 1), line('r', [(1, 13), (15, 3)], 1), rect('w', 6.5, 3, 9.5, 13),
          rect('w', 1, 6.5, 15, 9.5), rect('r', 7.2, 3, 8.8, 13), rect('r', 1, 7.2, 15, 8.8), frame('k', 1, 3, 15, 13, 0.8)],
    242: page(5, 1, 15, 11) + page(3, 3, 13, 13) + page(1, 5, 11, 15) + [disc('g', 6, 10, 2)],  # batch
    267: [rect('w', 1, 1, 15, 15), frame('k', 1, 1, 15, 15)] + [rect('l', x, y, x + 3, y + 3) for x in (3, 7, 11) for y in (3, 7, 11)],
    409: page() + [line('b', [(5, 6), (5, 12)], 1.2), line('b', [(5, 9), (8, 9)], 1.2), line('b', [(8, 6), (8, 12)], 1.2),
                   line('b', [(10, 6), (10, 12)], 1.2)],                           # export HTML
    418: [frame('k', 1, 1, 15, 15, 0.9), arc('k', 8, -10, 16, 240, 300, 1), arc('k', 8, 26, 16, 60, 120, 1),
          rect('r', 3, 6, 5, 10), rect('b', 11, 6, 13, 10)],                      # lens and colour-border correction
}
for n in range(1, 10):  # zoom n:1
    IMAGES[497 + n] = magnifier()[:2] + [magnifier()[2]] + digit(str(n), 5, 4)

# Command images (":/kalvero/cmd/<id>", 16 and 24 pixels): the toolbar
# commands and the commands whose image dialog buttons borrow.
COMMANDS = {
    32884: floppy(), 33187: floppy() + [poly('y', [(9, 15), (9, 12), (14, 7), (16, 9), (11, 14), (11, 15)])],
    32891: printer(), 32872: IMAGES[212], 32865: [rect('k', 1, 4, 15, 14), rect('k', 5, 2, 11, 5), disc('w', 8, 9, 3.5),
                                                   disc('b', 8, 9, 2)],
    32881: curved('b', False), 32882: curved('b', True), 32901: IMAGES[249],
    32873: picture(3, 5, 13, 13) + curved('b', True)[:1] + curved('b', True)[1:],
    32874: picture(3, 5, 13, 13) + curved('b', False),
    32942: [poly('k', [(7, 3), (7, 13), (1, 13)]), poly('s', [(9, 3), (9, 13), (15, 13)]), line('b', [(8, 1), (8, 15)], 1)],
    32943: [poly('k', [(3, 7), (13, 7), (13, 1)]), poly('s', [(3, 9), (13, 9), (13, 15)]), line('b', [(1, 8), (15, 8)], 1)],
    32878: [frame('k', 1, 1, 15, 15, 1)] + arrow('b', [(8, 8), (3, 3)]) + arrow('b', [(8, 8), (13, 13)]),
    32879: magnifier() + [line('k', [(4.5, 6.5), (8.5, 6.5)], 1.2), line('k', [(6.5, 4.5), (6.5, 8.5)], 1.2)],
    33003: [frame('k', 1, 2, 15, 14, 1)] + arrow('b', [(6, 6), (3, 4)], 1.2) + arrow('b', [(10, 10), (13, 12)], 1.2),
    33274: [disc('k', 8, 5, 3), poly('k', [(2, 15), (3, 10), (8, 8.5), (13, 10), (14, 15)])],  # artist
    560: [rect('w', 1, 2, 15, 11), frame('k', 1, 2, 15, 11), poly('w', [(4, 10), (8, 10), (4, 14)]),
          line('k', [(4, 11), (4, 14), (7.5, 11)], 1)],                            # comment
    33273: folder() + [line('g', [(12, 8), (12, 14)], 1.6), line('g', [(9, 11), (15, 11)], 1.6)],  # add folder
    32973: folder(True), 32869: IMAGES[249], 1093: page() + arrow('g', [(0, 9), (8, 9)]),
    33284: [rect('w', 1, 2, 15, 14), frame('k', 1, 2, 15, 14), poly('g', [(5, 5), (11, 8), (5, 11)])],  # macros
    1096: [rect('y', 1, 5, 15, 11), frame('k', 1, 5, 15, 11)] + [line('k', [(x, 5), (x, 8)], 0.8) for x in (4, 7, 10, 13)],
    32981: [rect('s', 1, 1, 15, 15), rect('l', 4, 4, 12, 12), frame('k', 1, 1, 15, 15, 0.9), frame('k', 4, 4, 12, 12, 0.9)],
    33243: [frame('k', 1, 3, 15, 13, 1)] + [line('k', [(x, 13), (x, 10)], 0.8) for x in (4, 7, 10, 13)] + digit('1', 5, 5) +
           [rect('k', 8, 6, 9, 7), rect('k', 8, 8, 9, 9)] + digit('1', 10, 5),  # real size 1:1
    33271: [frame('k', 1, 1, 15, 15, 0.9), arc('k', 8, -10, 16, 240, 300, 1), arc('k', 8, 26, 16, 60, 120, 1),
            arc('k', -10, 8, 16, -30, 30, 1), arc('k', 26, 8, 16, 150, 210, 1)],   # pincushion
}


def main(folder):
    for id_, shapes in IMAGES.items():
        with open(os.path.join(folder, '%d.xpm' % id_), 'w') as f:
            f.write(xpm('bitmap_%d' % id_, render(shapes, 16)))
    os.makedirs(os.path.join(folder, 'cmd'), exist_ok=True)
    for id_, shapes in COMMANDS.items():
        for size, suffix in ((16, ''), (24, '_24')):
            with open(os.path.join(folder, 'cmd', '%d%s.xpm' % (id_, suffix)), 'w') as f:
                f.write(xpm('command_%d%s' % (id_, suffix), render(shapes, size)))


if __name__ == '__main__':
    main(sys.argv[1])
