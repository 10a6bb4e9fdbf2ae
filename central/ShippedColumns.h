#pragma once

#include <array>
#include <string_view>

// The catalogue's columns as the shipper copies them, in one order for reading the
// catalogue and writing the central table.
namespace calllog::central {

enum class ColumnKind { Integer, Text, Time };

struct ShippedColumn {
    std::string_view name;
    ColumnKind kind;
};

inline constexpr std::array<ShippedColumn, 28> kShippedColumns = {{
    {"id", ColumnKind::Integer},
    {"board", ColumnKind::Integer},
    {"slot", ColumnKind::Integer},
    {"port", ColumnKind::Integer},
    {"direction", ColumnKind::Text},
    {"caller_id", ColumnKind::Text},
    {"caller_id_reported", ColumnKind::Text},
    {"e1_number", ColumnKind::Text},
    {"outcome", ColumnKind::Integer},
    {"progress", ColumnKind::Text},
    {"started_utc", ColumnKind::Time},
    {"ready_utc", ColumnKind::Time},
    {"off_utc", ColumnKind::Time},
    {"local_offset_min", ColumnKind::Integer},
    {"duration_ms", ColumnKind::Integer},
    {"recording", ColumnKind::Text},
    {"record_status", ColumnKind::Integer},
    {"record_start_utc", ColumnKind::Time},
    {"stop_status", ColumnKind::Integer},
    {"record_stop_utc", ColumnKind::Time},
    {"record_stop_status", ColumnKind::Integer},
    {"frames", ColumnKind::Integer},
    {"bytes", ColumnKind::Integer},
    {"sha256", ColumnKind::Text},
    {"ended_by", ColumnKind::Text},
    {"source", ColumnKind::Text},
    {"source_detail", ColumnKind::Text},
    {"revision", ColumnKind::Integer},
}};

// "id" is first and "revision" last.
inline constexpr std::size_t kRevisionColumn = kShippedColumns.size() - 1;

// Their names joined by ", ".
std::string shippedColumnList();

}  // namespace calllog::central
