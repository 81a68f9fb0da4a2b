// What a batch report printed, carried from program to program through the batch: each program
// of the chain starts the next in its place, so the tally goes along in the environment
// (SUITE_BATCH_PRINTED) that the next program inherits.
#pragma once

#include <string>

namespace suite {

// The pages batch reporting prints for each characteristic, in order: the one list the programs
// of the chain walk, each printing the pages that are its own (SPCVIEW the charts and the
// findings, CPKVIEW the capability reports). A page that would say nothing is left out: the
// findings when the rule set finds nothing, the capability report's second page when it holds
// no figure the first lacks.
enum class BatchPage {
  kControlCharts,      // the Xbar and R charts as they show
  kFindings,           // the FINDINGS page of those charts, as P prints it
  kHistogram,          // CPKVIEW's three reports as they show
  kCapability,         // its first page of figures
  kCapabilityFigures,  // its second page (the interval, Pp and Ppk)
  kNormal,
};
inline constexpr BatchPage kBatchPages[] = {
    BatchPage::kControlCharts, BatchPage::kFindings,          BatchPage::kHistogram,
    BatchPage::kCapability,    BatchPage::kCapabilityFigures, BatchPage::kNormal,
};

// A new batch: nothing printed yet.
void StartBatchLog();

// One page of the batch that went to `where` (PrintWithNote's answer); a page given up counts
// nothing. Without a batch begun, nothing is kept.
void LogBatchPage(const std::string& where);

// "8 PAGES, LPT1-0001.png TO LPT1-0008.png" ("1 PAGE, |lp", "NO PAGES PRINTED") for the batch
// that ends, and the tally is dropped; "" when no batch was begun.
std::string EndBatchLog();

// A note for the report program that is started next (where PENCHART's printout for it went, or
// that it was not printed), so that it shows on the menu as a note after a printout there does;
// carried in the environment (SUITE_CARRIED_NOTE) as the tally is.
void CarryNote(const std::string& text);

// The note carried from the program before, taken away ("" when there is none).
std::string TakeCarriedNote();

}  // namespace suite
