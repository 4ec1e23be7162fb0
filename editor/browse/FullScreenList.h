#pragma once
// The full-screen view's list state without a window: the files, the index
// shown, the previous/current/next images (swapped on a step, never copied)
// and the stepping rules. Decoding is the caller's render function.
#include <functional>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"

class CFullScreenList {
 public:
  // Decodes file index into target (draw: shown while decoding); true when
  // it was decoded completely (target is emptied otherwise).
  using Render = std::function<bool(int index, CDib& target, bool draw)>;

  std::vector<std::string> files;
  int index = 0;
  bool slideShow = false;
  Render render;
  CDib previous, current, next;

  // Clamps the index into the list.
  void Start();
  // The current image decoded with drawing; when complete, the previous
  // (index above 0) and then the next (below the last) preloaded.
  void Show();
  enum class Step { None, Moved, PostHome };
  // Page Up, Up, wheel up.
  Step Back();
  // Page Down, Down, wheel down, timer; at the last image with the slide
  // show running: PostHome.
  Step Forward();
  void Home();
  void End();
  // After the current file was deleted or moved away: the entry goes, the
  // neighbours are emptied, the index kept (the last one when it was last)
  // and shown. False when the list became empty.
  bool RemoveCurrent();

 private:
  bool Decode(int i, CDib& target, bool draw);
};

// Exchanges the images of two CDibs (their sections).
void SwapImages(CDib& a, CDib& b);
// Empties an image.
void ClearImage(CDib& image);
