#pragma once
// The replace question of the camera's transfers as a box titled "Kalvero"
// with Yes, Yes to all, No, No to all and Cancel (Yes the default): the
// answer for CReplaceQuestion. run shows the box (null: exec), so that a
// test can press a button.
#include <functional>
#include <string>

class QMessageBox;
class QWidget;

int AskReplaceBox(QWidget* parent, const std::string& question, const std::function<void(QMessageBox& box)>& run);
