// What a batch report printed, carried from program to program through the batch: each program
// of the chain starts the next in its place, so the tally goes along in the environment
// (SUITE_BATCH_PRINTED) that the next program inherits.
#pragma once

#include <string>

namespace suite {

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
