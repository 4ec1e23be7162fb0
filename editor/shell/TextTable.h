#pragma once
// Named columns of numbers held as text cells ("%lf", C locale) and stored
// as a separated text file: a line of column names, then one line per row,
// cells in column order, lines ending with CR LF. On loading, runs of
// separators count as one (empty cells can't be stored), surplus cells are
// ignored, and a row short of cells, an empty header or a line over 2047
// characters makes the load fail.
#include <string>
#include <string_view>
#include <vector>

class TextTable {
 public:
  static constexpr int kLineSize = 2048;  // longest line: kLineSize - 1

  TextTable();
  virtual ~TextTable();

  // columns empty columns of rows empty cells and as many empty names;
  // false (table empty) for a negative count or when memory runs out.
  bool Create(int columns, int rows);
  bool SetColumnName(int column, const char* name);
  // Grows every column to at least row + 1 rows first.
  bool SetDouble(int column, int row, double value);
  // Reads the cell as atof does; false outside the table.
  bool GetDouble(int column, int row, double& value) const;
  bool Load(const char* path);
  // Writes beside the target and renames over it.
  bool Save(const char* path) const;

  int GetColumnCount() const { return int(m_Columns.size()); }
  int GetRowCount() const { return m_Rows; }
  // Empty for a column out of range.
  std::string GetColumnName(int column) const;

  int separator = 9;

 private:
  bool HasColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
  // The tokens of one line (line end cut), at most limit of them.
  std::vector<std::string> Split(std::string_view line, size_t limit) const;

  int m_Rows = 0;
  std::vector<std::vector<std::string>> m_Columns;
  std::vector<std::string> m_Names;
};
