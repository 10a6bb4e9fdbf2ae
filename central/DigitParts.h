#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The one- and two-digit parts of a call's numbers ("0" to "9", "00" to "99") as bits of two
// columns of its row, digit_bits_low and digit_bits_high, which the server works out itself
// from caller_id, e1_number and caller_id_reported (stored generated columns, which no role
// may write): the counts' trigger tests a bit where it searched the numbers, and the count of
// a period's edge tests one in the browser's order index instead of reading the rows. A
// part's bit is set when any of the numbers holds it, as the search's ILIKE finds it; a
// blank, a sign or the end of a number breaks a pair.
namespace calllog::central {

// "0" to "9", then "00" to "99": a part's place in this list is its bit's number.
std::vector<std::string> digitParts();

// The column and the value of a part's bit; empty for anything but one or two digits.
struct DigitPartBit {
    const char* column;
    std::int64_t value;
};
std::optional<DigitPartBit> digitPartBit(const std::string& part);

// The SQL test that a row (of calls, or of a transition table) holds the part, which must
// be one that digitPartBit knows.
std::string holdsDigitPart(const std::string& part);

// The columns of calls_digits_duration_tally that hold a part's calls and talk time.
std::string partCallsColumn(const std::string& part);
std::string partTalkColumn(const std::string& part);

// The statements that make the function and add the two columns (one rewrite of the table,
// which fills them).
std::vector<std::string> digitBitsColumns();

}  // namespace calllog::central
