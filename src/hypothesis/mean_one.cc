#include "hypothesis/mean_one.h"

#include <cmath>
#include <string>

#include "platform/number_text.h"
#include "platform/print_using.h"
#include "workbench/number_template.h"
#include "workbench/stat_tables.h"

namespace suite {
namespace {

constexpr char kNotEqual = '\xD8';  // shown as a not-equal sign
constexpr float kSmallDeviation = 1E-11f;

std::string LevelText(int16_t level) {
  switch (level) {
    case 1:
      return "1%";
    case 2:
      return "5%";
    case 3:
      return "10%";
    case 4:
      return "20%";
  }
  return "";
}

std::string RelationText(int16_t hypothesis) {
  switch (hypothesis) {
    case 1:
      return std::string(1, kNotEqual) + " ABOVE";
    case 2:
      return "> ABOVE";
    case 3:
      return "< ABOVE";
  }
  return "";
}

std::string Shown(float x) {
  return FormatUsing(ChooseNumberTemplate(x), x);
}

std::string CriticalShown(const std::string& text) {
  return text.empty() ? std::string() : FormatUsing("####.###", ReadNumber(text));
}

// Both limits through their own templates around the middle text.
std::string Limits(float low, const char* middle, float high) {
  TemplateValue values[] = {low, high};
  return FormatUsing(ChooseNumberTemplate(low) + middle + ChooseNumberTemplate(high), values);
}

}  // namespace

SingleMeanResult ComputeResults(const SingleMeanSpecification& spec, const Sample& sample) {
  SingleMeanResult r;
  r.relationText = RelationText(spec.hypothesis);
  r.levelText = LevelText(spec.level);
  r.populationMean = ReadNumber(spec.populationMeanText);

  const SampleSummary summary = SampleStatistics(sample);
  r.mean = summary.mean;
  r.sd = summary.standardDeviation;
  if (r.sd < kSmallDeviation) {
    r.stoppedSmallDeviation = true;
    return r;
  }
  r.sdText = NumberText(r.sd);
  r.meanText = NumberText(r.mean);

  const float n = static_cast<float>(sample.count);
  const float rootN = std::sqrt(n);
  const float difference = r.mean - r.populationMean;
  const float scaled = rootN * difference;
  r.tValue = scaled / r.sd;
  r.tValueText = NumberText(r.tValue);

  // The interval is always the two-sided one, whatever the hypothesis.
  const float degrees = n - 1.0f;
  const float c2 = LookUpT(degrees, 2, spec.level);
  const float perRoot = c2 / rootN;
  const float w = perRoot * r.sd;
  r.lowLimit = r.mean - w;
  r.highLimit = r.mean + w;
  r.lowLimitText = NumberText(r.lowLimit);
  r.highLimitText = NumberText(r.highLimit);

  r.decisionText = "NOT REJECTED";
  // The decision is made on the values as texts of 7 significant digits, read back.
  const float t = ReadNumber(r.tValueText);
  if (spec.hypothesis == 1) {
    const float c = LookUpT(degrees, 2, spec.level);
    r.upperText = NumberText(c);
    r.lowerText = NumberText(-c);
    if (t > ReadNumber(r.upperText) || t < ReadNumber(r.lowerText)) r.decisionText = "REJECTED";
  } else if (spec.hypothesis == 2) {
    const float c = LookUpT(degrees, 1, spec.level);
    r.upperText = NumberText(c);
    if (t > ReadNumber(r.upperText)) r.decisionText = "REJECTED";
  } else {
    const float c = LookUpT(degrees, 1, spec.level);
    r.lowerText = NumberText(-c);
    if (t < ReadNumber(r.lowerText)) r.decisionText = "REJECTED";
  }
  return r;
}

void DrawResultPanel(Terminal& term, const SingleMeanResult& r,
                     const ExperimentRecord& experiment) {
  term.Colour(15, 9);
  if (r.stoppedSmallDeviation) {
    term.PrintAt(12, 3, "CALCULATIONS TERMINATED");
    term.PrintAt(14, 3, "STD. DEV. TOO SMALL");
    return;
  }
  term.PrintAt(5, 3,
               FormatUsing("SAMPLE SIZE: ##", static_cast<float>(experiment.samples[0].count)));
  term.PrintAt(7, 56, experiment.process);
  term.PrintAt(6, 3,
               FormatUsing("HYPOTHESIS:  POP. MEAN = " + ChooseNumberTemplate(r.populationMean),
                           r.populationMean));
  term.PrintAt(7, 3, "DECISION RULE: REJECT WHEN " + r.relationText);
  term.PrintAt(8, 3, "SIGNIFICANCE LEVEL = " + r.levelText);

  term.PrintAt(10, 3, FormatUsing("SAMPLE MEAN    = " + ChooseNumberTemplate(r.mean), r.mean));
  term.PrintAt(11, 3, FormatUsing("SAMPLE STD.DEV.= " + ChooseNumberTemplate(r.sd), r.sd));

  term.PrintAt(13, 3, "SAMPLE CONFIDENCE LIMITS:");
  term.PrintAt(14, 6, Limits(r.lowLimit, " < MEAN < ", r.highLimit));

  term.PrintAt(16, 3, "RESULTS:");
  term.PrintAt(17, 7, FormatUsing("TEST t = " + ChooseNumberTemplate(r.tValue), r.tValue));
  term.PrintAt(18, 7, "CRITICAL VALUE (UPPER) = " + CriticalShown(r.upperText));
  term.PrintAt(19, 7, "CRITICAL VALUE (LOWER) = " + CriticalShown(r.lowerText));
  term.PrintAt(21, 8, "HYPOTHESIS " + r.decisionText);
}

void PrintHypothesisSection(ReportPrinter& out, const SingleMeanSpecification& spec,
                            const SingleMeanResult& r) {
  out.Line(6, std::string(70, '-'));
  out.Line(6, "HYPOTHESIS:    TEST MEAN = " + spec.populationMeanText);
  const std::string relation = !r.relationText.empty() && r.relationText[0] == kNotEqual
                                   ? std::string("NOT EQUAL ABOVE")
                                   : r.relationText;
  out.Line(6, "DECISION RULE: REJECT WHEN POPULATION MEAN " + relation);
  out.Line(6, "SIGNIFICANCE LEVEL = " + r.levelText);
}

void PrintResultsSection(ReportPrinter& out, const SingleMeanResult& r) {
  out.Line(6, std::string(70, '-'));
  if (r.stoppedSmallDeviation) {
    out.EmptyLines(2);
    out.Line(6, "CALCULATIONS TERMINATED, STD. DEV. IS TOO SMALL");
    return;
  }
  out.Line(6, "SAMPLE MEAN:    " + Shown(r.mean));
  out.Line(6, "SAMPLE STD.DEV: " + Shown(r.sd));
  out.EmptyLines(1);
  out.Line(6, "CONFIDENCE LIMITS:  " + Limits(r.lowLimit, " <  MEAN  < ", r.highLimit));
  out.Line(6, "(BASED ON TWO TAIL TEST)");
  out.EmptyLines(1);
  // Written without a template, as a number is printed: a sign place before, a blank after.
  out.Line(6, "TEST t = " + PrintedNumber(r.tValue));
  out.Line(6, "CRITICAL VALUE (UPPER) = " + CriticalShown(r.upperText));
  out.Line(6, "CRITICAL VALUE (LOWER) = " + CriticalShown(r.lowerText));
  out.EmptyLines(2);
  PrintTitleBox(out, "HYPOTHESIS " + r.decisionText, false);
}

}  // namespace suite
