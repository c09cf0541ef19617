#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace MyClasses {

// The toolkit's CSV reader. Lines end at a line feed, a carriage return or both; a separator inside quotes
// belongs to the cell; quote characters are dropped (there is no escape for a quote); the in-cell
// line-break token becomes a line feed; cells are not trimmed.
class MyCSV {
  public:
    using Row = std::vector<std::string>;

    // Rows by their first cell, in the order in which each first cell first appeared; a later row with the
    // same first cell replaces the earlier one in place.
    class RowMap {
      public:
        void insertOrReplace(std::string key, Row cells);
        const Row* find(const std::string& key) const;
        bool contains(const std::string& key) const { return find(key) != nullptr; }
        size_t size() const { return entries_.size(); }
        bool empty() const { return entries_.empty(); }
        const std::pair<std::string, Row>& front() const { return entries_.front(); }
        auto begin() const { return entries_.begin(); }
        auto end() const { return entries_.end(); }

      private:
        std::vector<std::pair<std::string, Row>> entries_;
        std::unordered_map<std::string, size_t> index_;
    };

    static Row DeserializeByCell(std::string_view input, char charComma, char charQuotationMarks,
                                 std::string_view charCarriageReturnInCell);
    static std::vector<Row> DeserializeByRow(std::string_view input, bool isIgnoreFirstRow, char charComma,
                                             char charQuotationMarks,
                                             std::string_view charCarriageReturnInCell);
    static RowMap DeserializeByRowAndRowName(std::string_view input, bool isIgnoreFirstRow, char charComma,
                                             char charQuotationMarks,
                                             std::string_view charCarriageReturnInCell);
};

}  // namespace MyClasses
