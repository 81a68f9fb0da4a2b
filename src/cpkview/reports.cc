#include "cpkview/reports.h"

#include "charts/capability_reports.h"
#include "charts/chart_codes.h"
#include "cpkview/attribute_page.h"
#include "cpkview/capability_page.h"
#include "cpkview/histogram_page.h"
#include "cpkview/normal_page.h"

namespace suite::cpk {
namespace {

// In the order of the report program's menu, whose codes and labels they take.
constexpr ReportEntry kReports[] = {
    {Report::kHistogram, kCapabilityReports[0].code, kCapabilityReports[0].label, DrawHistogram},
    {Report::kCapability, kCapabilityReports[1].code, kCapabilityReports[1].label, DrawCapability},
    {Report::kNormal, kCapabilityReports[2].code, kCapabilityReports[2].label, DrawNormal},
    // Counted data (P, NP, C, U) have this page in place of the three above.
    {Report::kAttribute, kReportAttribute.data(), "ATTRIBUTE CAPABILITY", DrawAttributeCapability},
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
