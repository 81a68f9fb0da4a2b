# The peer of the plotting chain (run by run_bench.sh; not a test): the Xbar and R chart of the
# bench's 50 subgroups of 5 in base R graphics, written as a PNG page (150 dots an inch) and as
# an SVG drawing, as PENCHART and GX give a printed page and a drawing.
#   Rscript xbar_r_chart.R OUT_PREFIX
prefix <- commandArgs(trailingOnly = TRUE)[1]
s <- 1:50
x <- outer(s, 1:5, function(s, j) 10.5 + (((s * 7 + j * 3) %% 11) - 5) / 50)
means <- rowMeans(x)
ranges <- apply(x, 1, function(r) max(r) - min(r))
grand <- mean(means)
rbar <- mean(ranges)
chart <- function() {
  par(mfrow = c(2, 1))
  plot(s, means, type = "o", pch = 15, main = "SHAFT DIAMETER STUDY", xlab = "", ylab = "X BAR")
  abline(h = grand)
  abline(h = grand + c(-1, 1) * 0.577 * rbar, lty = 2)
  plot(s, ranges, type = "o", pch = 15, xlab = "SAMPLE", ylab = "RANGE")
  abline(h = rbar)
  abline(h = 2.114 * rbar, lty = 2)
}
png(paste0(prefix, ".png"), width = 1500, height = 1125, res = 150)
chart()
invisible(dev.off())
svg(paste0(prefix, ".svg"), width = 10, height = 7.5)
chart()
invisible(dev.off())
