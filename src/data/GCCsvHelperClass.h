#pragma once
// Reads a whole comma-separated text file into a table of strings.
//
// Dialect: lines end at '\n' (a trailing '\r' is dropped); blank lines make no row; a field
// that starts with '"' runs to the next '"' (there is no escaped quote); any other field runs
// to the next ','. The reader knows nothing of headers: row 0 is the first non-empty line.
#include <cstdint>
#include <string>
#include <vector>

class GCCsvHelperClass {
  public:
    GCCsvHelperClass();

    /// Reads and parses a file by resource-relative name (e.g. "data/song_list.csv") through the
    /// engine's file utilities. Discards any earlier table first. True on success; false (and an
    /// empty table) when the file cannot be found or read or is empty.
    bool openAndResolveFile_fuc(const char* path);

    /// Cell text, zero-terminated; "" when row/col is out of range or the row has no such field.
    /// The pointer is owned by the reader and valid until the next openAndResolveFile_fuc or the
    /// reader's destruction.
    const char* getData(unsigned int row, unsigned int col) const;

    /// Number of rows of the last file read (0 when none).
    unsigned int getRowCount() const;
    /// Largest number of fields in any row of the last file read (0 when none).
    unsigned int getColumnCount() const;
    /// Number of fields of one row (0 when row is out of range).
    unsigned int getFieldCount(unsigned int row) const;

    /// Splits text into lines at delimiter, appending to rows; runs of delimiters make no empty
    /// line and a missing final delimiter is harmless.
    void rowSplit_fuc(std::vector<std::string>& rows, const std::string& text, char delimiter) const;
    /// Splits one line into fields (replacing the contents of fields).
    void fieldSplit_fuc(std::vector<std::string>& fields, std::string line) const;
    /// Reads the quoted field that starts at index (which must hold '"') into field. Returns the
    /// position just after the closing quote (the separator that follows), or -1 when index does
    /// not hold a quote (logged).
    int getFieldWithQuoted_fuc(const std::string& line, std::string& field, int index) const;
    /// Reads the unquoted field that starts at index into field. Returns the position of the
    /// separator that ends it, or the line length.
    int getFieldNoQuoted_fuc(const std::string& line, std::string& field, int index) const;

  private:
    std::string separators_;
    std::vector<std::vector<std::string>> rows_;
    uint32_t columnCount_ = 0;
};
