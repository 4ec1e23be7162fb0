/*
 * Puts a question to a Prompter and makes sure the caller gets an answer that fits the box.
 * Without a prompter, or when the reply is not one of the buttons, DefaultAnswer decides.
 */
#include "platform/Prompter.h"

namespace plat {

namespace {
bool HasButton(unsigned type, int answer) {
  // The mask strips the icon bits: 0x34, a warning with Yes and No, is looked up as 4.
  switch (type & MB_TYPEMASK) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    default: return answer == IDOK;
  }
}
}  // namespace

int DefaultAnswer(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

int MessageBox(Prompter* prompter, const std::string& text, const std::string& caption, unsigned type) {
  return MessageBox(prompter, MessageRequest(text, caption, type));
}

int MessageBox(Prompter* prompter, const MessageRequest& request) {
  if (!prompter) return DefaultAnswer(request.type);
  const int answer = prompter->Ask(request);
  // Callers can therefore switch over the box's own buttons without handling stray values.
  return HasButton(request.type, answer) ? answer : DefaultAnswer(request.type);
}

}  // namespace plat
