#pragma once
// The values of the "Mosaicparts" dialog: a parts collection with a fixed
// box, the parts file it belongs to and the folder last searched.
#include <functional>
#include <string>

#include "imagelib/core/MiniImage.h"

class CMosaicPartsModel {
 public:
  // The collection with its AppendDir progress handed on.
  class Collection : public CMiniImage {
   public:
    std::function<void(int, int)> progress;
    void ADProgress(int index, int total) override {
      if (progress) progress(index, total);
    }
  };

  // Box 80 x 60, folder = the program folder.
  explicit CMosaicPartsModel(std::string programFolder);

  // "New": the box from the typed texts (atoi) and the file named; false
  // when the box can't change (parts of another size exist).
  bool New(const std::string& path, const std::string& width, const std::string& height);
  // "Load": false ("Error loading mosaicparts") leaves the collection as it was.
  bool Load(const std::string& path);
  // "Save": false ("Error saving mosaicparts") keeps an old file.
  bool Save(const std::string& path);
  // "Add parts from image-directory": every image of folder that fills the
  // box exactly; 0 when the folder has none.
  int AddFolder(const std::string& folder, const std::function<void(int, int)>& progress = nullptr);

  bool SizeEditable() const { return file.empty(); }  // "Width", "Height", "New"
  bool CanAdd() const { return !file.empty(); }
  bool HasParts() const { return parts.GetCount() > 0; }  // "Save", "Overview"

  Collection parts;
  std::string file;
  std::string folder;
};
