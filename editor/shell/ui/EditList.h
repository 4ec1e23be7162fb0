#pragma once
// An editable list of texts with the buttons new, delete, up, down and
// browse above it. The items are edited in place; browse asks the
// callback for a text and appends it.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QToolButton;

class CEditList : public QWidget {
  Q_OBJECT
 public:
  CEditList(const QString& caption, QWidget* parent = nullptr);

  std::function<bool(std::string* chosen)> browse;

  void SetItems(const std::vector<std::string>& items);
  std::vector<std::string> Items() const;
  QListWidget* List() const { return list_; }
  enum Button { kNew, kDelete, kUp, kDown, kBrowse };
  QToolButton* ButtonOf(Button b) const { return buttons_[b]; }

 private:
  void AddItem(const QString& text, bool edit);
  void Move(int by);

  QListWidget* list_;
  QToolButton* buttons_[5];
};
