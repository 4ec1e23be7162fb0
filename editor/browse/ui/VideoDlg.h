#pragma once
// The modal dialog "Video": plays one video file in a media player that
// fills the dialog and follows its size. A file the player can't play shows
// the player's error text instead. Enter, Esc or the close box end it.
#include <QDialog>
#include <QString>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QVideoWidget;

class CVideoDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplate = 182;
  static constexpr int kPlayerId = 690;

  explicit CVideoDlg(QWidget* parent = nullptr);
  ~CVideoDlg() override;

  QString m_Path;  // set before the dialog runs

  QMediaPlayer* Player() const { return m_Player; }
  QVideoWidget* VideoWidget() const { return m_Video; }
  QLabel* ErrorLabel() const { return m_Error; }
  bool Ready() const { return m_Ready; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private slots:
  // Connected by name: the multimedia library is opened at its first use
  // (platform/DelayLoad.h) and its meta-objects are not linked.
  void OnPlayerError();

 private:
  void InitPlayer();
  void CenterAtCursor();

  QMediaPlayer* m_Player;
  QAudioOutput* m_Audio;
  QVideoWidget* m_Video;
  QLabel* m_Error;
  bool m_Ready = false;
};
