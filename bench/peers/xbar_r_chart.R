# The peer of the plotting chain (run by run_bench.sh; not a test): the Xbar and R chart of the
# bench's 50 subgroups of 5 in base R graphics, with every element of the suite's page (the frame
# and the information area with its divider and texts, the title, both charts with their limits
# labelled, the dotted grid every 5 samples, the sample numbers and the dates and times turned up
# under the chart), written as a PNG page (150 dots an inch) and as an SVG drawing, as PENCHART
# and GX give a printed page and a drawing.
#   Rscript xbar_r_chart.R OUT_PREFIX
prefix <- commandArgs(trailingOnly = TRUE)[1]
s <- 1:50
x <- outer(s, 1:5, function(s, j) 10.5 + (((s * 7 + j * 3) %% 11) - 5) / 50)
means <- rowMeans(x)
ranges <- apply(x, 1, function(r) max(r) - min(r))
grand <- mean(means)
rbar <- mean(ranges)
info <- c("DATE: 12-24-2026", "", "PART NUMBER: 4471-A", "IDENTIFICATION: SHAFT",
          "CHAR. MEASURED: DIAMETER", "", "SPECIFIED VALUE:  10.50", "TOLERANCE +:  0.30",
          "TOLERANCE -:  0.30", "", "SAMPLE SIZE: 5", "SAMPLE NO.   1 TO   50")
stamps <- sprintf("12-%02d-26  08:%02d", s %% 28 + 1, s %% 60)
one <- function(values, centre, limits, names, title, ylab, bottom) {
  plot(s, values, type = "o", pch = 8, xlab = "", ylab = ylab, main = title, xaxt = "n",
       cex.main = 0.9)
  abline(v = seq(5, 50, 5), lty = 3)
  abline(h = centre)
  abline(h = limits, lty = 2)
  ys <- c(limits[1], centre, limits[2])
  text(51, ys, sprintf("%s = %6.2f", names, ys), pos = 4, xpd = NA, cex = 0.6)
  if (bottom) {
    axis(1, at = s, labels = s, las = 2, cex.axis = 0.5)
    mtext(stamps, side = 1, at = s, line = 2.5, las = 2, cex = 0.4, adj = 1)
  }
}
chart <- function() {
  par(fig = c(0, 1, 0, 1), mar = c(0, 0, 0, 0))
  plot.new()
  rect(0.01, 0.01, 0.99, 0.99)
  segments(0.72, 0.01, 0.72, 0.99)
  segments(0.72, 0.37, 0.99, 0.37)
  text(0.74, 0.95 - (seq_along(info) - 1) * 0.045, info, adj = 0, family = "mono", cex = 0.6)
  text(0.36, 0.96, "SHAFT DIAMETER STUDY")
  par(fig = c(0.02, 0.66, 0.55, 0.93), mar = c(1, 4, 2, 5), new = TRUE)
  one(means, grand, grand + c(-1, 1) * 0.577 * rbar, c("LCL", "XDB", "UCL"), "X BAR CHART",
      "XB  MM", FALSE)
  par(fig = c(0.02, 0.66, 0.12, 0.52), mar = c(6, 4, 2, 5), new = TRUE)
  one(ranges, rbar, c(0, 2.114 * rbar), c("LCL", "RB ", "UCL"), "R CHART", "R  MM", TRUE)
}
png(paste0(prefix, ".png"), width = 1500, height = 1125, res = 150)
chart()
invisible(dev.off())
svg(paste0(prefix, ".svg"), width = 10, height = 7.5)
chart()
invisible(dev.off())
