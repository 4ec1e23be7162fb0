#pragma once
// An ordered list of steps (code, text) with the one-step-per-code rule of
// the batch dialog's buttons and the step-list file: one "%d %s\n" line a
// step, UTF-8 (a file that is not valid UTF-8 is read as Windows-1252).
#include <string>
#include <vector>

struct Step {
  int code = 0;
  std::string text;
  bool operator==(const Step&) const = default;
};

class CStepList {
 public:
  // A step of a code already held replaces it at its index; else appended.
  void AddStep(int code, const std::string& text);
  // Index of the first step of code, -1 when none.
  int FindStep(int code) const;
  // False when index is outside the list.
  bool GetStep(int index, std::string& text, int& code) const;
  // Each returns the step's new index (the selection), -1 when index is
  // outside; Up on the first and Down on the last change nothing.
  int Up(int index);
  int Down(int index);
  bool Delete(int index);
  void Clear() { steps_.clear(); }

  int Count() const { return int(steps_.size()); }
  bool Empty() const { return steps_.empty(); }
  const std::vector<Step>& Steps() const { return steps_; }

  // Loads a step file in place of the list. False (list unchanged) when the
  // file can't be read, a line is no step (no leading code 0..34 and blank
  // and text) or its text fails CheckStep; why then names the line. Empty
  // lines are skipped.
  bool Load(const std::string& path, std::string* why = nullptr);
  // Writes every step as one line (beside the target, then renamed over
  // it). False when it can't be written.
  bool Save(const std::string& path) const;

  // One step line without its line end: code, blanks or tabs, text. False
  // when it isn't a step (why then says why: no step, an unknown code).
  static bool ParseLine(const std::string& line, Step& step, std::string* why = nullptr);
  // The same split, the code unchecked (a code of more than three digits is
  // kStepCodes, no step's).
  static bool SplitLine(const std::string& line, Step& step, std::string* why = nullptr);

 private:
  std::vector<Step> steps_;
};

// The lines of a text file, UTF-8 or (when not valid UTF-8) Windows-1252
// converted to UTF-8, carriage returns and line feeds removed. False when
// the file can't be read.
bool ReadStepFileLines(const std::string& path, std::vector<std::string>& lines);
