# The peer of the plotting chain (run by run_bench.sh; not a test): the Xbar and R chart of the
# bench's 50 subgroups of 5 with numpy and matplotlib, with every element of the suite's page (the
# frame and the information area with its divider and texts, the title, both charts with their
# limits labelled, the dotted grid every 5 samples, the sample numbers and the dates and times
# turned up under the chart), written as a PNG page (150 dots an inch) and as an SVG drawing, as
# PENCHART and GX give a printed page and a drawing.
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
n = s[:, 0]
fig = plt.figure(figsize=(10, 7.5))
# The frame and the information area on the right, divided once.
fig.add_artist(plt.Rectangle((0.01, 0.01), 0.98, 0.98, fill=False, transform=fig.transFigure))
fig.add_artist(plt.Line2D([0.72, 0.72], [0.01, 0.99], color="black", transform=fig.transFigure))
fig.add_artist(plt.Line2D([0.72, 0.99], [0.37, 0.37], color="black", transform=fig.transFigure))
info = ["DATE: 12-24-2026", "", "PART NUMBER: 4471-A", "IDENTIFICATION: SHAFT",
        "CHAR. MEASURED: DIAMETER", "", "SPECIFIED VALUE:  10.50", "TOLERANCE +:  0.30",
        "TOLERANCE -:  0.30", "", "SAMPLE SIZE: 5", "SAMPLE NO.   1 TO   50"]
for k, line in enumerate(info):
    fig.text(0.74, 0.95 - k * 0.045, line, family="monospace", fontsize=8)
fig.text(0.36, 0.96, "SHAFT DIAMETER STUDY", ha="center")
top = fig.add_axes([0.08, 0.56, 0.55, 0.34])
bottom = fig.add_axes([0.08, 0.22, 0.55, 0.26], sharex=top)
for ax, values, centre, limits, name in (
    (top, means, grand, (grand - a2 * rbar, grand + a2 * rbar), ("LCL", "XDB", "UCL")),
    (bottom, ranges, rbar, (0.0, d4 * rbar), ("LCL", "RB ", "UCL")),
):
    ax.plot(n, values, marker="*", color="black", linewidth=0.8)
    for y, style, label in zip((limits[0], centre, limits[1]), ("--", "-", "--"), name):
        ax.axhline(y, linestyle=style, color="black", linewidth=0.6)
        ax.text(51, y, f"{label} = {y:6.2f}", va="center", fontsize=7)
    for g in range(5, 51, 5):
        ax.axvline(g, linestyle=":", color="black", linewidth=0.5)
top.set_ylabel("XB  MM")
top.set_title("X BAR CHART", fontsize=9)
bottom.set_ylabel("R  MM")
bottom.set_title("R CHART", fontsize=9)
bottom.set_xticks(n)
bottom.set_xticklabels([str(v) for v in n], rotation=90, fontsize=5)
for v in n:
    bottom.text(v, -0.35, f"12-{v % 28 + 1:02d}-26  08:{v % 60:02d}", rotation=90, fontsize=5,
                ha="center", va="top", transform=bottom.get_xaxis_transform())
fig.savefig(sys.argv[1] + ".png", dpi=150)
fig.savefig(sys.argv[1] + ".svg")
