# The peer of the plotting chain (run by run_bench.sh; not a test): the Xbar and R chart of the
# bench's 50 subgroups of 5 with numpy and matplotlib, written as a PNG page (150 dots an inch)
# and as an SVG drawing, as PENCHART and GX give a printed page and a drawing.
#   python3 xbar_r_chart.py OUT_PREFIX
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

s = np.arange(1, 51)[:, None]
j = np.arange(1, 6)[None, :]
x = 10.5 + (((s * 7 + j * 3) % 11) - 5) / 50
means, ranges = x.mean(axis=1), x.max(axis=1) - x.min(axis=1)
grand, rbar = means.mean(), ranges.mean()
a2, d4 = 0.577, 2.114
fig, (top, bottom) = plt.subplots(2, 1, figsize=(10, 7.5), sharex=True)
fig.suptitle("SHAFT DIAMETER STUDY")
top.plot(s[:, 0], means, marker="s", color="black", linewidth=0.8)
for y, style in ((grand, "-"), (grand + a2 * rbar, "--"), (grand - a2 * rbar, "--")):
    top.axhline(y, linestyle=style, color="black", linewidth=0.6)
top.set_ylabel("X BAR")
bottom.plot(s[:, 0], ranges, marker="s", color="black", linewidth=0.8)
for y, style in ((rbar, "-"), (d4 * rbar, "--")):
    bottom.axhline(y, linestyle=style, color="black", linewidth=0.6)
bottom.set_ylabel("RANGE")
bottom.set_xlabel("SAMPLE")
fig.savefig(sys.argv[1] + ".png", dpi=150)
fig.savefig(sys.argv[1] + ".svg")
