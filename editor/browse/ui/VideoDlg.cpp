/*
 * Plays one local video file in a dialog that opens centred on the mouse pointer. The constructor
 * connects player, sound and picture, but m_Path is read only at the first show, so it must be set
 * before that. m_Ready marks that this has happened. A playback error leads to one more try
 * without sound, and after that the error text takes the picture's place.
 */
#include "editor/shell/ui/HelpKey.h"
#include "editor/browse/ui/VideoDlg.h"
#include "editor/shell/ui/DlgPlacement.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QScreen>
#include <QUrl>
#include <QVideoWidget>

CVideoDlg::CVideoDlg(QWidget* parent)
    : QDialog(parent),
      m_Player(new QMediaPlayer(this)),
      m_Audio(new QAudioOutput(this)),
      m_Video(new QVideoWidget(this)),
      m_Error(new QLabel(this)) {
  SetHelpTopic(this, "Datei.htm", "Video");
  setWindowTitle("Video");
  setObjectName("CVideoDlg");
  m_Video->setObjectName(QString::number(kPlayerId));
  m_Error->setWordWrap(true);
  m_Error->setAlignment(Qt::AlignCenter);
  m_Error->hide();
  // Without a sound device the player has no audio output from the start, so a first error is
  // shown at once.
  if (!QMediaDevices::defaultAudioOutput().isNull()) m_Player->setAudioOutput(m_Audio);
  m_Player->setVideoOutput(m_Video);
  connect(m_Player, SIGNAL(errorOccurred(QMediaPlayer::Error,QString)), this, SLOT(OnPlayerError()));
  resize(352, 288);
}

// Stops playback while the audio output and video widget still exist; as children they are deleted
// after this body.
CVideoDlg::~CVideoDlg() { m_Player->stop(); }

void CVideoDlg::OnPlayerError() {
  // A sound device that can't be opened stops every file with a stream
  // error, silent ones too: try once more without sound.
  if (m_Player->audioOutput()) {
    // This also marks the retry as used: the next error finds no audio output and goes on to the
    // message.
    m_Player->setAudioOutput(nullptr);
    // setSource ignores an unchanged URL, so the empty one in between makes the player load the
    // file again.
    m_Player->setSource(QUrl());
    m_Player->setSource(QUrl::fromLocalFile(m_Path));
    m_Player->play();
    return;
  }
  m_Error->setText(m_Player->errorString());
  m_Error->show();
  m_Video->hide();
}

void CVideoDlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Showing the dialog again after hiding it neither reloads the file nor moves the dialog.
  if (!m_Ready) InitPlayer();
}

void CVideoDlg::InitPlayer() {
  CenterAtCursor();
  m_Ready = true;
  m_Video->setGeometry(0, 0, width(), height());
  m_Error->setGeometry(0, 0, width(), height());
  m_Player->setSource(QUrl::fromLocalFile(m_Path));
  m_Player->play();
}

void CVideoDlg::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Earlier resizes can be skipped, as InitPlayer lays out both children from the size it finds.
  if (!m_Ready) return;
  m_Video->resize(width(), height());
  m_Error->resize(width(), height());
}

void CVideoDlg::CenterAtCursor() {
  const QPoint cursor = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(cursor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  QRect r = frameGeometry();
  r.moveCenter(cursor);
  if (screen) {
    const QRect work = screen->availableGeometry();
    // Left and top are corrected last, so a dialog larger than the work area keeps its upper left
    // corner in view.
    if (r.right() > work.right()) r.moveRight(work.right());
    if (r.bottom() > work.bottom()) r.moveBottom(work.bottom());
    if (r.left() < work.left()) r.moveLeft(work.left());
    if (r.top() < work.top()) r.moveTop(work.top());
  }
  MoveClearOfOwnerBars(this, r);
}
