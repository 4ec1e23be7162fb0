#pragma once
// Ties a numeric edit to the value it sets. A text that take() accepts is
// taken at each keystroke; any other text (out of range, not a number) puts
// back the value in effect when the editing began, by taking the text shown
// then, so no value comes from a prefix typed past. When the edit is left
// (Tab, a click elsewhere, Return) with such a text, the texts are shown
// again, so the field shows the value in effect.
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <functional>

class CTypedValue : public QObject {
  Q_OBJECT

 public:
  // take(text): true when the text was taken as the value. show(keep): the
  // value changed; show the fields' texts, except keep's (null: all of them).
  CTypedValue(QLineEdit* edit, std::function<bool(const QString&)> take, std::function<void(QLineEdit* keep)> show);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Typed(const QString& text);
  void Left();

  QLineEdit* edit_;
  std::function<bool(const QString&)> take_;
  std::function<void(QLineEdit*)> show_;
  QString shown_;      // the text of the value in effect when the editing began
  bool off_ = false;   // the text shown is not the value in effect
};

// Made as a child of the edit; it lives as long as the edit.
void ConnectTypedValue(QLineEdit* edit, std::function<bool(const QString&)> take,
                       std::function<void(QLineEdit* keep)> show);
