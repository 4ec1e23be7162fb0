/*
 * Holds a table column by column as text and converts to and from double at the cell. Load reads
 * the whole file, checks the line lengths, takes the columns from the first line and appends one
 * cell per column for each further line; Save writes the same layout back. Every column has at
 * least m_Rows cells, and the readers go by m_Rows alone.
 */
#include "editor/shell/TextTable.h"

#include <new>

#include "editor/shell/TextIO.h"
#include "editor/shell/Tokenizer.h"

TextTable::TextTable() = default;

TextTable::~TextTable() = default;

bool TextTable::Create(int columns, int rows) {
  m_Columns.clear();
  m_Names.clear();
  m_Rows = 0;
  if (columns < 0 || rows < 0) return false;
  try {
    m_Columns.assign(size_t(columns), std::vector<std::string>(size_t(rows)));
    m_Names.assign(size_t(columns), std::string());
  } catch (const std::bad_alloc&) {
    m_Columns.clear();
    m_Names.clear();
    return false;
  }
  m_Rows = rows;
  return true;
}

bool TextTable::SetColumnName(int column, const char* name) {
  if (!HasColumn(column)) return false;
  m_Names[size_t(column)] = name ? name : "";
  return true;
}

bool TextTable::SetDouble(int column, int row, double value) {
  if (!HasColumn(column) || row < 0) return false;
  try {
    if (row >= m_Rows) {
      for (auto& cells : m_Columns) cells.resize(size_t(row) + 1);
      // Raised only after all columns have grown, so running out of memory midway leaves the old
      // row count valid.
      m_Rows = row + 1;
    }
    // The cell keeps six decimals: 0.1234567 is stored as "0.123457", and GetDouble returns that.
    m_Columns[size_t(column)][size_t(row)] = textio::FormatDouble(value);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TextTable::GetDouble(int column, int row, double& value) const {
  if (!HasColumn(column) || row < 0 || row >= m_Rows) return false;
  value = textio::TextToDouble(m_Columns[size_t(column)][size_t(row)].c_str());
  return true;
}

std::string TextTable::GetColumnName(int column) const {
  return HasColumn(column) ? m_Names[size_t(column)] : std::string();
}

std::vector<std::string> TextTable::Split(std::string_view line, size_t limit) const {
  // Tokenizer needs a writable text that ends with a NUL, so the line is copied.
  std::string text(textio::CutLineEnd(line));
  Tokenizer tok;
  tok.separator = char(separator);
  tok.Init(text.data());
  std::vector<std::string> tokens;
  std::string token;
  while (tokens.size() < limit && tok.Next(token) > 0) tokens.push_back(token);
  return tokens;
}

bool TextTable::Load(const char* path) {
  Create(0, 0);
  std::string data;
  if (!textio::ReadTextFile(path, &data)) return false;
  try {
    const std::vector<std::string_view> lines = textio::SplitPieces(data);
    if (lines.empty()) return false;
    // Covers the entire file before the table gets its columns; the line end doesn't count towards
    // the limit.
    for (std::string_view line : lines)
      if (textio::CutLineEnd(line).size() > size_t(kLineSize - 1)) return false;
    const std::vector<std::string> names = Split(lines[0], std::string::npos);
    if (names.empty() || !Create(int(names.size()), 0)) return false;
    m_Names = names;
    for (size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string> cells = Split(lines[i], m_Columns.size());
      for (size_t c = 0; c < cells.size(); ++c) m_Columns[c].push_back(cells[c]);
      // A blank line yields no cells and fails here too; the CR LF at the file's end makes no
      // extra line.
      if (cells.size() < m_Columns.size()) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The row count is 0 until here, so a load that broke off shows no rows. Column 0 exists because
  // names wasn't empty.
  m_Rows = int(m_Columns[0].size());
  return true;
}

bool TextTable::Save(const char* path) const {
  std::string out;
  try {
    const char sep = char(separator);
    for (size_t c = 0; c < m_Names.size(); ++c) {
      if (c) out += sep;
      out += m_Names[c];
    }
    out += "\r\n";
    for (int r = 0; r < m_Rows; ++r) {
      for (size_t c = 0; c < m_Columns.size(); ++c) {
        if (c) out += sep;
        out += m_Columns[c][size_t(r)];
      }
      out += "\r\n";
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return textio::WriteTextFile(path, out);
}
