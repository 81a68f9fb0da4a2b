#include "cpkview/reports.h"

#include "cpkview/capability_page.h"
#include "cpkview/histogram_page.h"
#include "cpkview/normal_page.h"

namespace suite::cpk {
namespace {

constexpr ReportEntry kReports[] = {
    {Report::kHistogram, "HIS", "HISTOGRAM", DrawHistogram},
    {Report::kCapability, "CAP", "CAPABILITY", DrawCapability},
    {Report::kNormal, "NORM", "NORMAL PROBABILITY CHART", DrawNormal},
};

}  // namespace

const ReportEntry* EntryOf(Report r) {
  for (const ReportEntry& e : kReports)
    if (e.report == r) return &e;
  return nullptr;
}

Report ReportOf(const std::string& code) {
  for (const ReportEntry& e : kReports)
    if (code == e.code) return e.report;
  return Report::kNone;
}

const char* TitleOf(Report r) {
  const ReportEntry* e = EntryOf(r);
  return e ? e->title : "CAPABILITY REPORTS";
}

}  // namespace suite::cpk
