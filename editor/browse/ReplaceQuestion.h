#pragma once
// The replace question of one run of camera transfers (string 120 with the
// target's name and folder). It is asked through ask, which offers Yes, Yes
// to all, No, No to all and Cancel, or with the prompter's Yes/No/Cancel
// where there is no ask. A "to all" answer answers every later question of
// the same run.
#include <functional>
#include <string>

namespace plat {
class Prompter;
}

class CReplaceQuestion {
 public:
  // Answers of ask beside IDYES, IDNO and IDCANCEL.
  enum : int { kYesToAll = 100, kNoToAll = 101 };
  using AskFn = std::function<int(const std::string& question)>;

  CReplaceQuestion(AskFn ask, plat::Prompter* prompter) : ask_(std::move(ask)), prompter_(prompter) {}
  // IDYES, IDNO or IDCANCEL for a target name that exists in folder.
  int Ask(const std::string& name, const std::string& folder);

 private:
  AskFn ask_;
  plat::Prompter* prompter_;
  int toAll_ = 0;  // the answer to every further question
};
