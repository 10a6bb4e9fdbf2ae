#include "central/DigitParts.h"

#include "central/CentralSchema.h"

namespace calllog::central {

namespace {

// 110 parts in two bigints, 55 each: no bit reaches the sign.
constexpr std::size_t kPartsPerColumn = 55;

// A bigint of the parts [first, first + kPartsPerColumn) that `bytes` holds: one plain
// search a part, each a bit of its own. Bytes, whose search needs no collation: a third
// faster than the text's.
std::string bitsOf(std::size_t first) {
    const std::vector<std::string> parts = digitParts();
    std::string sum;
    for (std::size_t i = first; i < first + kPartsPerColumn && i < parts.size(); ++i) {
        std::string hex;
        for (const char digit : parts[i]) {
            hex += "3";
            hex += digit;
        }
        sum += sum.empty() ? "" : " + ";
        sum += "(CASE WHEN position('\\x" + hex + "'::bytea IN bytes) > 0 THEN " +
               std::to_string(std::int64_t{1} << (i - first)) + " ELSE 0 END)";
    }
    return sum;
}

// The three numbers in one text, a blank between them, so that no pair spans two.
std::string numbersOfRow() {
    return "coalesce(caller_id, '') || ' ' || coalesce(e1_number, '') || ' ' ||"
           " coalesce(caller_id_reported, '')";
}

}  // namespace

std::vector<std::string> digitParts() {
    std::vector<std::string> parts;
    for (char first = '0'; first <= '9'; ++first) {
        parts.emplace_back(1, first);
    }
    for (char first = '0'; first <= '9'; ++first) {
        for (char second = '0'; second <= '9'; ++second) {
            parts.push_back({first, second});
        }
    }
    return parts;
}

std::optional<DigitPartBit> digitPartBit(const std::string& part) {
    const std::vector<std::string> parts = digitParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == part) {
            return i < kPartsPerColumn
                       ? DigitPartBit{"digit_bits_low", std::int64_t{1} << i}
                       : DigitPartBit{"digit_bits_high", std::int64_t{1} << (i - kPartsPerColumn)};
        }
    }
    return std::nullopt;
}

std::string holdsDigitPart(const std::string& part) {
    const DigitPartBit bit = digitPartBit(part).value();
    // Appended, not joined with +: GCC 12 at -O3 sees a false overlap in "(" + std::string.
    std::string test = "(";
    test += bit.column;
    test += " & ";
    test += std::to_string(bit.value);
    test += ") <> 0";
    return test;
}

std::string partCallsColumn(const std::string& part) {
    return "calls_" + part;
}

std::string partTalkColumn(const std::string& part) {
    return "talk_" + part;
}

std::vector<std::string> digitBitsColumns() {
    const std::string shipper = kShipperRole;
    return {
        // Immutable, as a generated column needs; a fixed search path, so that no one's
        // functions or operators stand in for these. UTF-8 whatever the server's encoding:
        // no byte of another character is a digit.
        "CREATE FUNCTION calls_digit_bits(numbers text, high boolean) RETURNS bigint"
        " LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp"
        " AS $$ DECLARE bytes bytea := convert_to(numbers, 'UTF8');"
        " BEGIN IF high THEN RETURN " +
            bitsOf(kPartsPerColumn) + "; END IF; RETURN " + bitsOf(0) + "; END $$",
        "REVOKE ALL ON FUNCTION calls_digit_bits(text, boolean) FROM PUBLIC",
        "GRANT EXECUTE ON FUNCTION calls_digit_bits(text, boolean) TO " + shipper,
        // Stored generated columns: the rewrite that adds them fills the rows there.
        "ALTER TABLE calls ADD COLUMN digit_bits_low bigint GENERATED ALWAYS AS"
        " (calls_digit_bits(" +
            numbersOfRow() +
            ", false)) STORED,"
            " ADD COLUMN digit_bits_high bigint GENERATED ALWAYS AS (calls_digit_bits(" +
            numbersOfRow() + ", true)) STORED",
    };
}

}  // namespace calllog::central
