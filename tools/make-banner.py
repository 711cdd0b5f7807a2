#!/usr/bin/python3
"""Draws the setup's banners and icons: resources/images/Banner.bmp (the setup's),
UninstallBanner.bmp (the uninstaller's), Setup.ico and Install.bmp.

    tools/make-banner.py [--preview DIR]

Run by hand when the design changes; both files are committed, so the build needs neither
Pillow nor the fonts. Needs python3-pil, fonts-dejavu-core and icoutils (tools/vx bootstrap).
--preview also writes PNGs to look at: the banner at full size, at the size the wizard shows
it at 100 % on its form, and every icon image enlarged.

The banner is drawn at twice the size the wizard shows it (513 x 49) so that it stays sharp
at 200 %; the motif is a row of small waving flags, one for each language the product
speaks. Everything is drawn four times larger and averaged down, for smooth edges.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONTS = "/usr/share/fonts/truetype/dejavu"
SUPER = 4  # supersampling factor

BANNER_SIZE = (1026, 98)
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
BTN_FACE = (240, 240, 240)

INK = (31, 58, 95)        # "Vexilon"
INK_SOFT = (92, 116, 146)  # "Setup"
POLE = (120, 128, 140)

# Calm flag colours: (main, second) pairs; the second draws the flag's pattern.
FLAGS = [
    ((61, 90, 128), (152, 193, 217)),   # slate blue, sky
    ((42, 157, 143), (233, 196, 106)),  # teal, sand
    ((233, 196, 106), (61, 90, 128)),   # sand, slate blue
    ((224, 122, 95), (152, 193, 217)),  # muted coral, sky
    ((129, 178, 154), (42, 110, 120)),  # sage, deep teal
    ((109, 127, 204), (233, 196, 106)), # periwinkle, sand
]
# Pattern of each flag in its own (u, v) space, u along the flag from the pole. Abstract on
# purpose: no country's flag.
PATTERNS = ["halves", "hoist", "stripe", "halves", "hoist", "stripe"]


def pattern_colour(pattern, main, second, u, v):
    if pattern == "halves":
        return main if v < 0.5 else second
    if pattern == "hoist":
        return second if u < 1 / 3 else main
    if pattern == "stripe":
        return second if 0.38 <= v < 0.62 else main
    return main


def shade(colour, factor):
    if factor >= 1:
        return tuple(round(c + (255 - c) * (factor - 1)) for c in colour)
    return tuple(round(c * factor) for c in colour)


def draw_flag(draw, x, y, width, height, main, second, pattern, phase, amplitude, strips=48):
    """A flag hanging from a pole at x, its top at y, waving: its cloth follows a sine
    whose amplitude grows away from the pole; crests are lit, troughs shaded."""
    waves = 1.15

    def point(u, v):
        lift = amplitude * u * math.sin(2 * math.pi * (u * waves) + phase)
        # The free end droops a little, as real cloth does.
        return (x + u * width, y + v * height + lift + 0.06 * height * u * u)

    breaks = sorted({0.0, 0.38, 0.5, 0.62, 1.0})
    for i in range(strips):
        u0, u1 = i / strips, (i + 1) / strips
        um = (u0 + u1) / 2
        slope = math.cos(2 * math.pi * (um * waves) + phase)
        light = 1 + 0.16 * slope * min(1.0, um * 3)
        for v0, v1 in zip(breaks, breaks[1:]):
            colour = pattern_colour(pattern, main, second, um, (v0 + v1) / 2)
            # Overlap each quad by a hair so that no seam shows after averaging.
            e = 0.35 / strips
            quad = [point(u0, v0), point(min(1, u1 + e), v0), point(min(1, u1 + e), v1),
                    point(u0, v1)]
            draw.polygon(quad, fill=shade(colour, light))


def draw_pole(draw, x, top, bottom, width, colour=POLE, knob=0.9):
    draw.rectangle([x - width / 2, top, x + width / 2, bottom], fill=colour)
    r = width * knob
    draw.ellipse([x - r, top - 2 * r, x + r, top], fill=colour)


def font(name, size):
    return ImageFont.truetype(os.path.join(FONTS, name), size)


def banner(word="Setup"):
    w, h = BANNER_SIZE[0] * SUPER, BANNER_SIZE[1] * SUPER
    img = Image.new("RGB", (w, h))
    # A quiet gradient from white into a pale blue under the flags.
    left, right = (255, 255, 255), (226, 235, 244)
    gradient = Image.new("RGB", (w, 1))
    for x in range(w):
        t = min(1.0, max(0.0, (x / w - 0.35) / 0.65)) ** 1.5
        gradient.putpixel((x, 0), tuple(round(a + (b - a) * t) for a, b in zip(left, right)))
    img.paste(gradient.resize((w, h)))
    draw = ImageDraw.Draw(img)

    s = SUPER
    # Two faint ribbons sweeping across, echoing the flags' wave.
    for amp, y0, colour, thick in ((9, 70, (214, 226, 238), 2.2), (7, 80, (225, 233, 242), 1.6)):
        pts = [(x, (y0 + amp * math.sin(x / w * 2 * math.pi * 1.3 + 0.8)) * s)
               for x in range(0, w + s, s)]
        draw.line(pts, fill=colour, width=round(thick * s))

    # The words, on one baseline.
    bold, regular = font("DejaVuSans-Bold.ttf", 46 * s), font("DejaVuSans.ttf", 46 * s)
    baseline = 64 * s
    x = 34 * s
    draw.text((x, baseline), "Vexilon", font=bold, fill=INK, anchor="ls")
    x += draw.textlength("Vexilon", font=bold) + 16 * s
    draw.text((x, baseline), word, font=regular, fill=INK_SOFT, anchor="ls")

    # A row of flag poles, rising gently to the right.
    for i, ((main, second), pattern) in enumerate(zip(FLAGS, PATTERNS)):
        px = (648 + i * 58) * s
        top = (20 - i * 1.6) * s
        draw_pole(draw, px, top, 90 * s, 2.4 * s)
        draw_flag(draw, px + 1.2 * s, top + 1 * s, 40 * s, 26 * s, main, second, pattern,
                  phase=0.9 * i, amplitude=3.2 * s)

    # A hairline to part the banner from the page below it.
    draw.rectangle([0, h - 2 * s, w, h], fill=(197, 210, 224))
    return img.reduce(SUPER)


def icon(size):
    """A waving flag on a pole, and from 40 px on a second one behind it. Drawn on a grid
    of 256 units; small sizes get a thicker pole and a calmer wave so the shape stays
    readable."""
    k = size * SUPER / 256
    img = Image.new("RGBA", (size * SUPER, size * SUPER), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    small = size <= 24
    pole_w = max(22, 256 / size * 1.6) * k
    knob = 0.7
    if size >= 40:
        draw_pole(draw, 150 * k, 2 * k + pole_w * 1.1, 150 * k, pole_w * 0.8,
                  colour=(120, 130, 144), knob=knob)
        draw_flag(draw, 150 * k, 8 * k + pole_w * 1.1, 100 * k, 66 * k, *FLAGS[1], "hoist",
                  phase=1.2, amplitude=6 * k)
        top = 66
    else:
        top = 4
    draw_pole(draw, 30 * k, top * k + pole_w * 1.4, 254 * k, pole_w, colour=(88, 98, 112),
              knob=knob)
    main, second = FLAGS[0]
    draw_flag(draw, 30 * k + pole_w / 2 - k, top * k + pole_w * 1.4, 218 * k,
              (124 if size >= 40 else 140) * k, main, second, "halves", phase=0.6,
              amplitude=(8 if small else 14) * k)
    return img.reduce(SUPER)


def save_ico(images, path):
    with tempfile.TemporaryDirectory() as tmp:
        small, large = [], []
        for size, img in images:
            name = os.path.join(tmp, f"{size}.png")
            img.save(name)
            (large if size >= 256 else small).append(name)
        # Small sizes as classic bitmaps with an alpha channel; 256 px as PNG.
        args = ["icotool", "-c", "-o", path] + small
        for name in large:
            args += ["-r", name]
        subprocess.run(args, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR")
    args = parser.parse_args()

    images = os.path.join(ROOT, "resources", "images")
    os.makedirs(images, exist_ok=True)
    b = banner()
    # 24 bits, bottom-up, uncompressed: what LoadImage and every BMP reader take.
    b.save(os.path.join(images, "Banner.bmp"), "BMP")
    banner("Uninstall").save(os.path.join(images, "UninstallBanner.bmp"), "BMP")
    icons = [(size, icon(size)) for size in ICON_SIZES]
    save_ico(icons, os.path.join(images, "Setup.ico"))
    # The install page's picture: the 64 px icon on the dialog colour, shown at 32 x 32 at
    # 100 % and scaled down smoothly, so it stays sharp up to 200 %.
    install = Image.new("RGB", (64, 64), BTN_FACE)
    install.paste(icon(64), (0, 0), icon(64))
    install.save(os.path.join(images, "Install.bmp"), "BMP")

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        b.save(os.path.join(args.preview, "banner-200.png"))
        # At 100 %: the banner scaled down smoothly at the top of the wizard's grey form.
        form = Image.new("RGB", (529, 120), BTN_FACE)
        form.paste(b.resize((513, 49), Image.LANCZOS), (8, 8))
        form.save(os.path.join(args.preview, "banner-100-on-form.png"))
        sheet = Image.new("RGBA", (sum(max(64, s * 2) + 16 for s in ICON_SIZES), 528),
                          BTN_FACE + (255,))
        x = 8
        for size, img in icons:
            scale = 2 if size <= 256 and size * 2 <= 512 else 1
            sheet.alpha_composite(img.resize((size * scale, size * scale), Image.NEAREST), (x, 8))
            x += max(64, size * scale) + 16
        sheet.save(os.path.join(args.preview, "icons-x2.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
