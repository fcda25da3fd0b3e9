#!/usr/bin/python3
"""Measures for the tracing quality table (needs Debian's python3-pil).

  compare.py error REFERENCE.png RENDERED.png  -> "mean_error psnr" (RGB on white, 0-255)
  compare.py nodes FILE.svg                    -> path nodes (one per segment end and move)
  compare.py layers IN.png DIR COLOURS         -> DIR/layer-N.pbm masks and DIR/colours.txt,
                                                  largest layer first, for a layered potrace
  compare.py hatch SILHOUETTE.png OUT.png      -> the silhouette's dark shape as a hatched
                                                  drawing: a light blue-grey body under dark
                                                  1-pixel diagonal hatching, anti-aliased
"""
import math
import re
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw


def on_white(path, size=None):
    image = Image.open(path).convert("RGBA")
    if size and image.size != size:
        image = image.resize(size)
    ground = Image.new("RGBA", image.size, (255, 255, 255, 255))
    return Image.alpha_composite(ground, image).convert("RGB")


def error(reference, rendered):
    a = on_white(reference)
    b = on_white(rendered, a.size)
    total = squared = 0
    for p, q in zip(a.getdata(), b.getdata()):
        for u, v in zip(p, q):
            d = u - v
            total += abs(d)
            squared += d * d
    count = a.size[0] * a.size[1] * 3
    mse = squared / count
    psnr = float("inf") if mse == 0 else 10 * math.log10(255 * 255 / mse)
    print(f"{total / count:.2f} {psnr:.2f}")


# Coordinates each path command takes per segment.
ARITY = {"m": 2, "l": 2, "h": 1, "v": 1, "c": 6, "s": 4, "q": 4, "t": 2, "a": 7, "z": 0}


def nodes(svg):
    text = Path(svg).read_text()
    count = 0
    for d in re.findall(r'\sd="([^"]*)"', text):
        for command, args in re.findall(r"([MmLlHhVvCcSsQqTtAaZz])([^MmLlHhVvCcSsQqTtAaZz]*)", d):
            arity = ARITY[command.lower()]
            if arity:
                numbers = re.findall(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", args)
                count += len(numbers) // arity
    print(count)


def layers(image_path, folder, colours):
    image = on_white(image_path)
    quantized = image.quantize(colors=int(colours), method=Image.Quantize.MEDIANCUT)
    palette = quantized.getpalette()
    counts = sorted(((n, i) for n, i in quantized.getcolors()), reverse=True)
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    lines = []
    for rank, (_, index) in enumerate(counts):
        mask = quantized.point(lambda v, index=index: 0 if v == index else 255, mode="1")
        mask.save(folder / f"layer-{rank}.pbm")
        r, g, b = palette[3 * index: 3 * index + 3]
        lines.append(f"layer-{rank} #{r:02x}{g:02x}{b:02x}")
    (folder / "colours.txt").write_text("\n".join(lines) + "\n")


def hatch(silhouette, out):
    body = on_white(silhouette).convert("L").point(lambda v: 255 if v < 128 else 0)
    w, h = body.size
    big = body.resize((w * 4, h * 4))
    ink = Image.new("L", big.size, 0)
    draw = ImageDraw.Draw(ink)
    for k in range(-h * 4, w * 4, 24):  # a line every 6 pixels, 1 pixel wide
        draw.line([(k, 0), (k + h * 4, h * 4)], fill=255, width=4)
    ink = ImageChops.multiply(ink, big)
    picture = Image.new("RGB", big.size, (255, 255, 255))
    picture.paste((170, 186, 204), mask=big)
    picture.paste((25, 25, 35), mask=ink)
    picture.resize((w, h), Image.Resampling.BOX).save(out)


if __name__ == "__main__":
    {"error": error, "nodes": nodes, "layers": layers, "hatch": hatch}[sys.argv[1]](*sys.argv[2:])
