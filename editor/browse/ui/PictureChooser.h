#pragma once
// Picks pictures of a camera: their previews (an empty tile until a
// picture's preview is there, the "cannot be read" picture where it has
// none) and names in an icon list with multiple selection; OK keeps the
// chosen ones in list order. Previews may come from a fetcher on another
// thread, the rows in view asked for first; the dialog answers input
// meanwhile.
#include <QDialog>
#include <QHash>
#include <QImage>
#include <string>
#include <vector>

class CCameraPreviews;
class CPreviewFeed;
class QLabel;
class QListWidget;

class CPictureChooser : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kSide = 160;  // the preview square

  CPictureChooser(const std::string& camera, QWidget* parent = nullptr);

  // Appends a picture of the camera's folder; a null preview shows an empty
  // square. Its tooltip is the picture's place on the camera; pictures of
  // one name are captioned with their folders' names too.
  void AddPicture(const std::string& name, const QImage& preview, const std::string& folder = std::string());
  // The preview of row; a null one shows the "cannot be read" picture.
  void SetPreview(int row, const QImage& preview);
  // Fills the previews from previews, row for row, started once the dialog
  // shows; previews must outlive the dialog's use of it (Stop it first).
  void FillFrom(CCameraPreviews& previews);
  CCameraPreviews* Previews() const;
  // The rows whose cells are in view, top left to bottom right.
  std::vector<int> RowsInView() const;

  QListWidget* List() const { return list_; }
  // The line under the pictures that says where the chosen ones go.
  void SetTarget(const std::string& folder);
  QLabel* TargetLine() const { return target_; }
  // The rows chosen when OK was pressed.
  const std::vector<int>& Chosen() const { return chosen_; }
  void accept() override;

 signals:
  // A preview was put in its cell.
  void previewShown(int row);

 private:
  QImage CellOf(const QImage& preview) const;

  QListWidget* list_;
  QLabel* target_;
  std::vector<int> chosen_;
  QHash<QString, int> firstOfName_;  // the first row of each name, case-folded
  CPreviewFeed* feed_;
  const int side_ = kSide;
};
