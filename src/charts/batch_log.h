// What a batch report printed, carried from program to program through the batch: each program
// of the chain starts the next in its place, so the tally goes along in the environment
// (SUITE_BATCH_PRINTED) that the next program inherits.
#pragma once

#include <string>
#include <vector>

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
// nothing. Without a batch begun, nothing is kept. `page` names the page in an unattended
// batch's list ("CAPABILITY"; the program's name when it is left out).
void LogBatchPage(const std::string& where, const std::string& page = {});

// "8 PAGES, LPT1-0001.png TO LPT1-0008.png" ("1 PAGE, |lp", "NO PAGES PRINTED") for the batch
// that ends, and the tally is dropped; "" when no batch was begun.
std::string EndBatchLog();

// An unattended batch (CHARTMGR --batch) runs the programs of a batch as ever, headless and
// without keys, and keeps a list of what it does in a file that SUITE_BATCH_PAGES names (made
// beforehand by the one who reads it; never created here): one line a characteristic begun, a
// page printed, and the end. Each line is tab-separated: "CHARACTERISTIC\tN",
// "PAGE\tNAME\tWHERE", and last "END\tTEXT" (the batch complete) or "FAIL\tTEXT" (why not).
inline constexpr const char* kBatchPagesVariable = "SUITE_BATCH_PAGES";
bool UnattendedBatch();
// The data manager, as it starts characteristic `number` in a batch.
void NoteBatchCharacteristic(int number);
// Ends the unattended batch's last program: status 0 after "END", 2 after "FAIL".
[[noreturn]] void EndUnattendedBatch(bool complete, const std::string& text);

// The list as read back: the pages in order, each with its characteristic, and the end.
struct ListedPage {
  int characteristic = 0;
  std::string name, where;
};
struct BatchList {
  std::vector<ListedPage> pages;
  bool ended = false, complete = false;
  std::string text;  // the end line's text
};
BatchList ReadBatchList(const std::string& text);

// A note for the report program that is started next (where PENCHART's printout for it went, or
// that it was not printed), so that it shows on the menu as a note after a printout there does;
// carried in the environment (SUITE_CARRIED_NOTE) as the tally is.
void CarryNote(const std::string& text);

// The note carried from the program before, taken away ("" when there is none).
std::string TakeCarriedNote();

}  // namespace suite
