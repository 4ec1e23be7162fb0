#include "editor/automation/StepList.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include "editor/automation/StepTable.h"
#include "platform/CodePage.h"
#include "platform/File.h"

bool ReadStepFileLines(const std::string& path, std::vector<std::string>& lines) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  const std::string text = plat::TextFromBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
  lines.clear();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return true;
}

void CStepList::AddStep(int code, const std::string& text) {
  const int at = FindStep(code);
  if (at >= 0)
    steps_[size_t(at)] = {code, text};
  else
    steps_.push_back({code, text});
}

int CStepList::FindStep(int code) const {
  for (size_t i = 0; i < steps_.size(); ++i)
    if (steps_[i].code == code) return int(i);
  return -1;
}

bool CStepList::GetStep(int index, std::string& text, int& code) const {
  if (index < 0 || index >= Count()) return false;
  text = steps_[size_t(index)].text;
  code = steps_[size_t(index)].code;
  return true;
}

int CStepList::Up(int index) {
  if (index < 0 || index >= Count()) return -1;
  if (index == 0) return 0;
  std::swap(steps_[size_t(index)], steps_[size_t(index - 1)]);
  return index - 1;
}

int CStepList::Down(int index) {
  if (index < 0 || index >= Count()) return -1;
  if (index == Count() - 1) return index;
  std::swap(steps_[size_t(index)], steps_[size_t(index + 1)]);
  return index + 1;
}

bool CStepList::Delete(int index) {
  if (index < 0 || index >= Count()) return false;
  steps_.erase(steps_.begin() + index);
  return true;
}

bool CStepList::SplitLine(const std::string& line, Step& step, std::string* why) {
  size_t at = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  if (at == 0 || at >= line.size() || (line[at] != ' ' && line[at] != '\t')) {
    if (why) *why = "no step";
    return false;
  }
  const int code = at > 3 ? kStepCodes : std::stoi(line.substr(0, at));
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  if (at >= line.size()) {
    if (why) *why = "no step text";
    return false;
  }
  step = {code, line.substr(at)};
  return true;
}

bool CStepList::ParseLine(const std::string& line, Step& step, std::string* why) {
  Step split;
  if (!SplitLine(line, split, why)) return false;
  if (!FindStepDef(split.code)) {
    if (why) *why = "unknown step code " + line.substr(0, line.find_first_of(" \t"));
    return false;
  }
  step = std::move(split);
  return true;
}

bool CStepList::Load(const std::string& path, std::string* why) {
  std::vector<std::string> lines;
  if (!ReadStepFileLines(path, lines)) {
    if (why) *why = path + ": can't be read";
    return false;
  }
  std::vector<Step> steps;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    Step step;
    const std::string where = path + ", line " + std::to_string(i + 1) + ": ";
    std::string fault;
    if (!ParseLine(lines[i], step, &fault) || !(fault = CheckStep(step.code, step.text)).empty()) {
      if (why) *why = where + fault + ": " + lines[i];
      return false;
    }
    steps.push_back(std::move(step));
  }
  steps_ = std::move(steps);
  return true;
}

bool CStepList::Save(const std::string& path) const {
  plat::File file;
  if (!file.CreateReplacing(path)) return false;
  for (const Step& s : steps_) {
    const std::string line = std::to_string(s.code) + " " + s.text + "\n";
    if (!file.Write(line.data(), line.size())) return false;
  }
  return file.Commit();
}
