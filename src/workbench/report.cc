/*
 * Builds the whole report as text in one ReportPrinter, then hands that text to the print job. The
 * section functions share that printer and write in call order, so the order of calls is the page
 * layout. The test program supplies its hypothesis and results sections as optional callbacks,
 * which write to the same printer in their turn.
 */
#include "workbench/report.h"

#include "platform/core/clock.h"
#include "platform/core/number_text.h"
#include "platform/core/print_using.h"
#include "platform/files/printer.h"
#include "platform/terminal/menu_frame.h"

namespace suite {

int ReportCentreColumn(int length) {
  return CentreColumn(40, length);
}

void PrintTitleBox(ReportPrinter& out, std::string_view title, bool withDate) {
  const int length = static_cast<int>(title.size());
  const int c = ReportCentreColumn(length);
  // Column of the right border. The box spans c - 2 to length + c + 1, which is length + 4
  // columns, the same as the row of stars: a 10-character title at column 36 has borders at 34 and
  // 47.
  const int right = length + c + 1;
  const std::string stars(length + 4, '*');
  out.EmptyLines(2);
  out.Line(c - 2, stars);
  out.Write(c - 2, "*");
  out.Line(right, "*");
  out.Write(c - 2, "*");
  out.Write(c, title);
  out.Line(right, "*");
  if (withDate) {
    out.Write(c - 2, "*");
    out.Write(32, "DATE: " + DateText());
    out.Line(right, "*");
  }
  out.Write(c - 2, "*");
  out.Line(right, "*");
  out.Line(c - 2, stars);
}

void PrintProcessSection(ReportPrinter& out, const ExperimentRecord& e) {
  const auto& u = e.userFields;
  out.Line(6, std::string(70, '='));
  out.Write(6, "PROCESS: " + e.process);
  out.Write(53, u[0].label);
  out.Line(63, ": " + u[0].value);
  out.Write(6, "IDENTIFICATION: " + e.identification);
  out.Write(53, u[1].label);
  out.Line(63, ": " + u[1].value);
  out.Write(6, "UNITS: " + e.units);
  out.Write(53, u[2].label);
  out.Line(63, ": " + u[2].value);
  out.Line(6, "COMMENT: " + e.comment);
}

void PrintSampleSection(ReportPrinter& out, const Sample& sample, std::string_view sizeLabel) {
  out.Line(6, std::string(70, '-'));
  out.Line(6, std::string(sizeLabel) + PrintedNumber(sample.count));
  const int count = sample.count < kMaxReadings ? sample.count : kMaxReadings;
  for (int i = 1; i <= count; ++i) {
    // Five readings share a line, starting at columns 6, 18, 30, 42 and 54; reading 7 has k = 2
    // and goes to column 18.
    const int k = (i - 1) % 5 + 1;
    out.Write(12 * k - 6, FormatUsing("##)  ", static_cast<float>(i)));
    out.Write(sample.readings[i - 1]);
    if (k == 5) out.EndLine();
  }
}

std::string ReportText(const ReportContent& content) {
  ReportPrinter out;
  // The experiment pointer is dereferenced without a test, so the caller must set it.
  const ExperimentRecord& e = *content.experiment;
  out.EmptyLines(1);
  out.Line(ReportCentreColumn(static_cast<int>(content.heading.size())), content.heading);
  PrintTitleBox(out, content.title, true);
  out.EmptyLines(2);
  PrintProcessSection(out, e);
  out.EmptyLines(2);
  // An empty callback is skipped, but the blank lines around it are still printed.
  if (content.hypothesisSection) content.hypothesisSection(out);
  out.EmptyLines(2);
  if (content.twoSamples) {
    PrintSampleSection(out, e.samples[0], "SAMPLE SIZE 1 = ");
    out.EmptyLines(2);
    PrintSampleSection(out, e.samples[1], "SAMPLE SIZE 2 = ");
  } else {
    PrintSampleSection(out, e.samples[0], "SAMPLE SIZE = ");
  }
  out.EmptyLines(2);
  if (content.resultsSection) content.resultsSection(out);
  out.FormFeed();
  return out.Text();
}

std::string PrintReport(const ReportContent& content, PrintWatch* watch) {
  return PrintTextJob(ReportText(content), watch);
}

}  // namespace suite
