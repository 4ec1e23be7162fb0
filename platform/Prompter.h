#pragma once
// Message boxes and questions. Every one goes through MessageBox(), which
// hands it to a Prompter: the real one shows a dialog, a test's answers from
// a script. No Qt in this header.
#include <string>
#include <utility>

namespace plat {

// Buttons (low four bits) and icons, as the program's callers name them.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_TYPEMASK = 0xF,
};

// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The language a box's text is written in (the program's codes): its
// buttons speak the same.
enum : int { kTextEnglish = 9, kTextGerman = 7 };

struct MessageRequest {
  MessageRequest() = default;
  MessageRequest(std::string text_, std::string caption_, unsigned type_)
      : text(std::move(text_)), caption(std::move(caption_)), type(type_) {}
  std::string text;
  std::string caption;
  unsigned type = MB_OK;
  int language = kTextEnglish;
  // The help F1 opens in the box ("page#anchor"); empty: the help of the
  // window that asks.
  std::string help;
};

struct TextRequest {
  std::string prompt;
  std::string caption;
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Returns the button chosen; closing the box counts as Cancel (or OK / No
  // where the box has no Cancel).
  virtual int Ask(const MessageRequest& request) = 0;
  // One line of text under a prompt; text holds the initial text and gets
  // the answer. False when cancelled, and where nobody can be asked.
  virtual bool AskText(const TextRequest& request, std::string& text) {
    (void)request;
    (void)text;
    return false;
  }
};

// The answer a box gives when nobody can be asked: Cancel where there is
// one, else No, else Abort, else OK.
int DefaultAnswer(unsigned type);

// Shows a message box through prompter (DefaultAnswer when it is null). An
// answer that is not one of the box's buttons counts as its default answer.
int MessageBox(Prompter* prompter, const std::string& text, const std::string& caption, unsigned type);
// The same for a whole request (its language, its help).
int MessageBox(Prompter* prompter, const MessageRequest& request);

}  // namespace plat
