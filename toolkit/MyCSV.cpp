/*
 * Turns delimited text into rows of cells, and rows into a map keyed by their first cell. The
 * input is cut into lines before each line is split, so quote state starts afresh on every line
 * and a real line break inside quotes still ends the row. A cell can hold a line break only
 * through the token, which is replaced once the cell is complete. Keyed reading builds on row
 * reading and moves the strings onward.
 */
#include "toolkit/MyCSV.h"

#include <istream>

#include "toolkit/MyUtilities.h"
#include "toolkit/TextFormat.h"

namespace MyClasses {

namespace {

// Reads one line ending at "\n", "\r" or "\r\n"; false at the end of the input.
bool readLine(std::istream& in, std::string& line) {
    line.clear();
    int c = in.get();
    // Only an end met before any character means "no line": "a\n" gives one line, not two, while
    // an empty line in the middle still counts.
    if (c == std::char_traits<char>::eof())
        return false;
    while (c != std::char_traits<char>::eof()) {
        if (c == '\n')
            break;
        if (c == '\r') {
            if (in.peek() == '\n')
                in.get();
            break;
        }
        line += static_cast<char>(c);
        c = in.get();
    }
    return true;
}

}  // namespace

void MyCSV::RowMap::insertOrReplace(std::string key, Row cells) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        entries_[it->second].second = std::move(cells);
        return;
    }
    // Taken before the append, so the stored number is the new entry's position; unlike a pointer,
    // it stays valid when the vector grows.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(cells));
}

const MyCSV::Row* MyCSV::RowMap::find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

MyCSV::Row MyCSV::DeserializeByCell(std::string_view input, char charComma, char charQuotationMarks,
                                    std::string_view charCarriageReturnInCell) {
    Row cells;
    std::string cell;
    bool insideQuotes = false;
    auto finishCell = [&] {
        cell = ReplaceAll(cell, charCarriageReturnInCell, "\n");
        cells.push_back(std::move(cell));
        cell.clear();
    };
    for (char c : input) {
        if (c == charQuotationMarks)
            insideQuotes = !insideQuotes;
        else if (c == charComma && !insideQuotes)
            finishCell();
        else
            cell += c;
    }
    // The last cell has no separator after it. This call also gives an empty line one empty cell,
    // so a row is never without cells.
    finishCell();
    return cells;
}

std::vector<MyCSV::Row> MyCSV::DeserializeByRow(std::string_view input, bool isIgnoreFirstRow, char charComma,
                                                char charQuotationMarks,
                                                std::string_view charCarriageReturnInCell) {
    std::vector<Row> rows;
    auto stream = MyUtilities::ConvertStringToStream(input);
    std::string line;
    bool first = true;
    while (readLine(stream, line)) {
        if (first && isIgnoreFirstRow) {
            first = false;
            continue;
        }
        first = false;
        rows.push_back(DeserializeByCell(line, charComma, charQuotationMarks, charCarriageReturnInCell));
    }
    return rows;
}

MyCSV::RowMap MyCSV::DeserializeByRowAndRowName(std::string_view input, bool isIgnoreFirstRow, char charComma,
                                                char charQuotationMarks,
                                                std::string_view charCarriageReturnInCell) {
    RowMap map;
    for (auto& row :
         DeserializeByRow(input, isIgnoreFirstRow, charComma, charQuotationMarks, charCarriageReturnInCell)) {
        // The front cell always exists, see DeserializeByCell. The map row starts at the second
        // cell, so a line with a single cell maps its key to an empty row.
        std::string key = std::move(row.front());
        map.insertOrReplace(std::move(key), Row(std::make_move_iterator(row.begin() + 1),
                                                std::make_move_iterator(row.end())));
    }
    return map;
}

}  // namespace MyClasses
