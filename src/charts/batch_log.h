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

}  // namespace suite
