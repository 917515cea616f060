#include "data/GCCsvHelperClass.h"

#include <algorithm>
#include <utility>

#include "core/Log.h"
#include "services/FileUtils.h"

GCCsvHelperClass::GCCsvHelperClass() : separators_(",") {}

bool GCCsvHelperClass::openAndResolveFile_fuc(const char* path) {
    rows_.clear();
    columnCount_ = 0;
    if (path == nullptr) {
        return false;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) {
        return false;
    }
    const std::string text = files->getStringFromFile(fullPath);
    if (text.empty()) {
        return false;
    }
    std::vector<std::string> lines;
    rowSplit_fuc(lines, text, '\n');
    rows_.reserve(lines.size());
    std::vector<std::string> fields;
    for (std::string& line : lines) {
        // A CRLF file's blank line is a lone '\r'; it is as blank as an empty line and must not
        // shift the row numbers that callers index by.
        if (line == "\r") {
            continue;
        }
        fields.reserve(columnCount_);
        fieldSplit_fuc(fields, std::move(line));
        if (fields.size() > columnCount_) {
            columnCount_ = static_cast<uint32_t>(fields.size());
        }
        rows_.push_back(std::move(fields));
        fields.clear();
    }
    return true;
}

const char* GCCsvHelperClass::getData(unsigned int row, unsigned int col) const {
    if (row >= rows_.size() || col >= columnCount_) {
        return "";
    }
    const std::vector<std::string>& fields = rows_[row];
    if (col >= fields.size()) {
        return "";
    }
    return fields[col].c_str();
}

unsigned int GCCsvHelperClass::getRowCount() const { return static_cast<unsigned int>(rows_.size()); }

unsigned int GCCsvHelperClass::getColumnCount() const { return columnCount_; }

void GCCsvHelperClass::rowSplit_fuc(std::vector<std::string>& rows, const std::string& text,
                                    char delimiter) const {
    size_t pos = 0;
    const size_t length = text.size();
    while (pos < length) {
        while (pos < length && text[pos] == delimiter) {
            ++pos;
        }
        if (pos >= length) {
            break;
        }
        size_t end = text.find(delimiter, pos);
        if (end == std::string::npos) {
            end = length;
        }
        rows.emplace_back(text, pos, end - pos);
        pos = end;
    }
}

void GCCsvHelperClass::fieldSplit_fuc(std::vector<std::string>& fields, std::string line) const {
    fields.clear();
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    const int length = static_cast<int>(line.size());
    std::string field;
    int start = 0;
    int end = 0;
    // A separator at the end leaves end one short of the length, so one more (empty) field is read.
    while (end < length) {
        if (start < length && line[start] == '"') {
            end = getFieldWithQuoted_fuc(line, field, start);
        } else {
            end = getFieldNoQuoted_fuc(line, field, start);
        }
        fields.push_back(std::move(field));
        field.clear();
        start = end + 1;
    }
}

int GCCsvHelperClass::getFieldWithQuoted_fuc(const std::string& line, std::string& field, int index) const {
    field.clear();
    const int length = static_cast<int>(line.size());
    if (index < 0 || index >= length || line[index] != '"') {
        ENG_LOGW("start char is not quote when call %s", "getFieldWithQuoted_fuc");
        return -1;
    }
    const int last = length - 1;
    if (index == last) {
        ENG_LOGW("resoleve the line error: no pair quote, line:%s, field:%s, start index:%d", line.c_str(),
                 field.c_str(), index);
        return length;
    }
    // The last character of the line is never copied: it is either the closing quote or, in an
    // unterminated field, taken as the closing position.
    int close = last;
    for (int i = index + 1; i < last; ++i) {
        if (line[i] == '"') {
            close = i;
            break;
        }
        field.push_back(line[i]);
    }
    return close + 1;
}

int GCCsvHelperClass::getFieldNoQuoted_fuc(const std::string& line, std::string& field, int index) const {
    const size_t start = index < 0 ? 0 : std::min(static_cast<size_t>(index), line.size());
    // One separator (the usual case) is a plain character search, far cheaper than a set search.
    size_t end =
        separators_.size() == 1 ? line.find(separators_[0], start) : line.find_first_of(separators_, start);
    if (end == std::string::npos) {
        end = line.size();
    }
    field.assign(line, start, end - start);
    return static_cast<int>(end);
}

unsigned int GCCsvHelperClass::getFieldCount(unsigned int row) const {
    return row < rows_.size() ? static_cast<unsigned int>(rows_[row].size()) : 0;
}
