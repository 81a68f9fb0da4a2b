// Experiment files: the whole experiment of FACTORS (process information, design and every group's
// readings) as text, one item per line as sample files are written (texts in double quotes,
// numbers bare, CR LF line ends). docs/experiment-files.md fixes the format.
#pragma once

#include <string>

#include "factors/factors_experiment.h"

namespace suite::factors {

// The file's text.
std::string ExperimentFileText(const FactorsExperiment& experiment);

// The first text of the experiment that holds a double quote, which the file form cannot keep
// (texts are written between quotes as they are), or "" when there is none.
std::string TextWithQuote(const FactorsExperiment& experiment);

// Writes the file; the old one is replaced only once the new one is complete (any failure raises
// and leaves it as it was). A text with a double quote raises 5 before anything is written.
void WriteExperimentFile(const std::string& path, const FactorsExperiment& experiment);

// Reads a whole file into a fresh record. Open errors as TextReader raises them; 13 when the first
// item is not EXPERIMENT or a number is not a whole number; 5 for a value out of its range; 62
// when the file ends early or holds what is not text. Nothing is used before all is read.
FactorsExperiment ReadExperimentFile(const std::string& path);

}  // namespace suite::factors
