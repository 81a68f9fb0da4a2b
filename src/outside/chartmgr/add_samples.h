// Typing subgroups in at the line: the data manager's ADD SAMPLES form and its command-line
// counterpart `--add`. Each subgroup is added to the study file (studies/study_append.h) and
// judged at once against the characteristic's limits in force (studies/sample_judgement.h).
#pragma once

#include <functional>
#include <string>

#include "platform/terminal/terminal.h"

namespace suite::chartmgr {

// The form for characteristic `number` (from 1) of the study file `file`: the date and time
// (today's and now, in the study's date order), the readings of one subgroup (or COUNT and
// SIZE), a comment and a status. Enter goes to the next field and, on the last, saves the
// subgroup and clears the form for the next; Up and Down move between the fields; F1 calls
// `showChart` (which hands off to the report program and comes back only with the reason it could
// not); F2 or Esc leaves. Returns why the form could not be opened (the study no longer reads),
// else empty.
std::string AddSamplesForm(Terminal& t, const std::string& file, int number,
                           const std::function<std::string()>& showChart);

// `CHARTMGR STUDY.CSV N --add READINGS [--date D] [--time T] [--comment C]`: adds one subgroup
// and writes the findings that end on it as CSV lines (run_rules' FindingsCsv). Status 0 when
// the point is in control, 1 when a rule fires, 2 when refused (the reason on standard error;
// nothing written).
int AddFromCommandLine(const std::string& file, int number, const std::string& readings,
                       const std::string* date, const std::string* time,
                       const std::string& comment);

// Now as HH:MM; SUITE_TIME, when it holds a time of that form, fixes it (as SUITE_DATE fixes
// the date).
std::string TimeText();

}  // namespace suite::chartmgr
