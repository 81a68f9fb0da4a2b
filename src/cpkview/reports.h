// The reports CPKVIEW draws, one entry each in one table: a new page is an entry there and the
// function that draws it.
#pragma once

#include <string>
#include <vector>

#include "cpkview/cpkview_state.h"
#include "platform/terminal/terminal.h"

namespace suite::cpk {

enum class Report { kHistogram, kCapability, kNormal, kAttribute, kNone };

// The reports, one entry each: the report code the block asks for it by, the name over its
// chart (also its page's name in a batch's list of pages) and what draws it.
struct ReportEntry {
  Report report;
  const char* code;
  const char* title;
  void (*draw)(Terminal& t, CpkviewState& s, const std::vector<float>& readings);
};

// The entry of a report; nothing for kNone.
const ReportEntry* EntryOf(Report r);
// The report a block's ReportCode asks for; kNone for a code no report has.
Report ReportOf(const std::string& code);
// The name over a report's chart ("CAPABILITY REPORTS" for none).
const char* TitleOf(Report r);

}  // namespace suite::cpk
