#pragma once

#include <string>
#include <vector>

// The server's own counts of the calls, kept by statement triggers on `calls` for every
// write whoever makes it, so that a search's count over millions of calls reads thousands
// of rows: per logger, day, direction and outcome (calls_tally); per logger, direction and
// outcome class with every one- and two-digit part of the numbers per day
// (calls_digits_tally), every whole second of duration per month (calls_duration_tally), and
// the two together (calls_digits_duration_tally).
// docs/central.md describes them.
namespace calllog::central {

// Adds `rows` (calls with a column `sign`, 1 or -1) into calls_tally.
std::string addToTally(const std::string& rows);

// The statements that fill calls_tally from the rows already there.
std::string fillTally();

// Version 4: the digits' and the durations' counts, filled from the rows there, and the
// trigger function that keeps all three.
std::vector<std::string> countTablesVersion4();

// Version 5: each call's one- and two-digit parts as bits of its row (central/DigitParts.h),
// the browser's order index carrying them; the calls per digit part and whole second of
// duration per month (calls_digits_duration_tally), filled from the rows there; the trigger
// function reading the bits and keeping the four counts.
std::vector<std::string> countTablesVersion5();

}  // namespace calllog::central
