#pragma once
// Picks pictures of a camera: their previews (an empty tile where a picture
// has none) and names in an icon list with multiple selection; OK keeps the
// chosen ones in list order.
#include <QDialog>
#include <QImage>
#include <string>
#include <vector>

class QListWidget;

class QLabel;

class CPictureChooser : public QDialog {
  Q_OBJECT
 public:
  CPictureChooser(const std::string& camera, QWidget* parent = nullptr);

  // Appends a picture; a null preview shows an empty square.
  void AddPicture(const std::string& name, const QImage& preview);
  QListWidget* List() const { return list_; }
  // The line under the pictures that says where the chosen ones go.
  void SetTarget(const std::string& folder);
  QLabel* TargetLine() const { return target_; }
  // The rows chosen when OK was pressed.
  const std::vector<int>& Chosen() const { return chosen_; }
  void accept() override;

 private:
  QListWidget* list_;
  QLabel* target_;
  std::vector<int> chosen_;
  int side_ = 160;
};
