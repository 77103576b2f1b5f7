#pragma once

// The stock categories of a bottling line (values of BOTTLE.TYPE): fixed labels of the bottling
// documents, compared with by the valuation and the postings and written into the bottling views'
// text, so they live below both.
namespace bottle_labels {

inline constexpr const char* TYPE_FILLED = "Filled";
inline constexpr const char* TYPE_FILLED_RECEIVED = "Filled Received";
inline constexpr const char* TYPE_FILLED_TRANSFER = "Filled Transfer";
inline constexpr const char* TYPE_WH_FILLED = "W/H Filled";
inline constexpr const char* TYPE_DEFECTIVE_FILLED = "Defective Filled";
inline constexpr const char* TYPE_FILLED_EXPIRY = "Filled Expiry";
inline constexpr const char* TYPE_FILLED_DRAINAGE = "Filled Drainage";
inline constexpr const char* TYPE_EMPTY = "Empty";
inline constexpr const char* TYPE_PLANT_EMPTY = "Plant Empty";
inline constexpr const char* TYPE_WH_EMPTY = "W/H Empty";

} // namespace bottle_labels
