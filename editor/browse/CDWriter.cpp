/*
 * Turns a show bundle into an ISO image with libisofs and has libburn write it to a disc or to an
 * image file, which libburn drives like a recorder. Prepare must succeed first: it lets the user
 * choose, grabs the drive and checks the room. Record then builds the image, streams it to the
 * grabbed drive and gives the drive up, so a further recording needs Prepare again. An image goes
 * to a temporary file, stageFile_, which takes the target's name only after a good run; Release
 * removes it in the other cases.
 */
#include "editor/browse/CDWriter.h"

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/browse/ShowBundle.h"
#include "editor/shell/IWaitCursor.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/WriteFailure.h"
#include "platform/Prompter.h"
#include "platform/WriterTemp.h"

using namespace burn;

namespace {

constexpr const char* kPseudoAddress = "stdio:";
// The pause between two looks at libburn's state, used by every waiting loop here.
constexpr useconds_t kPollMicros = 20000;


constexpr int kBurnRunFailed = 0x0002010b;  // libburn's last message of a failed run
// At one look every 20000 microseconds this allows 500 pauses, about ten seconds in all.
constexpr int kRunEndWaitMicros = 10000000;

// The first system error among libburn's queued messages (0 when none);
// the queue is emptied. untilRunEnded: a failed run's writer goes on after
// the drive shows idle, so this waits (a few seconds at most) for its last
// message, after which a new run may start.
int QueuedSystemError(bool untilRunEnded = false) {
  int found = 0;
  int code = 0, osErrno = 0;
  std::vector<char> text(BURN_MSGS_MESSAGE_LEN);
  char severity[80] = {};
  bool ended = !untilRunEnded;
  for (int waited = 0;; waited += int(kPollMicros)) {
    while (burn_msgs_obtain(const_cast<char*>("ALL"), &code, text.data(), &osErrno, severity) == 1) {
      // Only the first error number is kept, but the loop reads on, so that the queue is empty for
      // the next run and the message that ends a failed run is not missed.
      if (!found && osErrno > 0) found = osErrno;
      ended = ended || code == kBurnRunFailed;
    }
    if (ended || waited >= kRunEndWaitMicros) return found;
    usleep(kPollMicros);
  }
}

std::string IsoError(int code) {
  const char* msg = iso_error_to_msg(code);
  return msg ? msg : "image error";
}

// The folder node of path (components below root), made where missing.
IsoDir* FolderOf(IsoImage* image, IsoDir* root, const std::vector<std::string>& parts, std::string* error) {
  IsoDir* dir = root;
  // The last part is the file's own name and is left to the caller: for "a/b/c.jpg" the loop
  // visits "a" and "b" and returns the node of "b".
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    IsoNode* node = nullptr;
    if (iso_dir_get_node(dir, parts[i].c_str(), &node) == 1) {
      // The type is checked before the cast below, as a file's node must not be used as a folder.
      if (iso_node_get_type(node) != LIBISO_DIR) {
        *error = parts[i] + ": a file and a folder of the same name";
        return nullptr;
      }
      dir = reinterpret_cast<IsoDir*>(node);
      continue;
    }
    IsoDir* made = nullptr;
    const int r = iso_image_add_new_dir(image, dir, parts[i].c_str(), &made);
    if (r < 0) {
      *error = parts[i] + ": " + IsoError(r);
      return nullptr;
    }
    iso_node_set_permissions(reinterpret_cast<IsoNode*>(made), 0755);
    dir = made;
  }
  return dir;
}

// The image of the plan; null with *error on failure.
IsoImage* BuildImage(const CShowBundle& bundle, std::string* error) {
  IsoImage* image = nullptr;
  // The volume is named after the list file without its last four characters, cut to the 32 bytes
  // that an ISO 9660 volume name can hold.
  std::string volume = bundle.ListNameMade().substr(0, bundle.ListNameMade().size() - 4);
  if (volume.size() > 32) volume.resize(32);
  if (iso_image_new(volume.c_str(), &image) < 0) {
    *error = "no memory for the image";
    return nullptr;
  }
  // A source that is a symbolic link is stored as the file it points to, not as a link that would
  // lead nowhere on the disc.
  iso_tree_set_follow_symlinks(image, 1);
  IsoDir* root = iso_image_get_root(image);
  for (const ShowEntry& e : bundle.Entries()) {
    const std::vector<std::string> parts = [&] {
      std::vector<std::string> out;
      for (const QString& p : QString::fromStdString(e.path).split('/', Qt::SkipEmptyParts))
        out.push_back(p.toStdString());
      return out;
    }();
    IsoDir* dir = FolderOf(image, root, parts, error);
    if (!dir) break;
    IsoNode* node = nullptr;
    int r = 0;
    if (!e.source.empty()) {
      if (access(e.source.c_str(), R_OK) != 0 || !QFileInfo(QString::fromStdString(e.source)).isFile()) {
        *error = e.source + ": " + std::strerror(errno ? errno : EINVAL);
        break;
      }
      r = iso_tree_add_new_node(image, dir, parts.back().c_str(), e.source.c_str(), &node);
    } else {
      // The stream owns a malloc'ed copy of the text.
      auto* buf = static_cast<unsigned char*>(std::malloc(e.text.size() ? e.text.size() : 1));
      IsoStream* stream = nullptr;
      if (!buf) {
        *error = "no memory for the image";
        break;
      }
      std::memcpy(buf, e.text.data(), e.text.size());
      r = iso_memory_stream_new(buf, e.text.size(), &stream);
      if (r < 0) {
        // Without a stream nobody has taken over the buffer, so it is freed here; once the stream
        // exists, the buffer goes with it.
        std::free(buf);
      } else {
        IsoFile* file = nullptr;
        // The file takes the stream's reference.
        r = iso_image_add_new_file(image, dir, parts.back().c_str(), stream, &file);
        if (r < 0) iso_stream_unref(stream);
        node = reinterpret_cast<IsoNode*>(file);
      }
    }
    if (r < 0) {
      *error = e.path + ": " + IsoError(r);
      break;
    }
    iso_node_set_permissions(node, e.executable ? 0755 : 0644);
  }
  // A non-empty *error is the sign of failure: each break above sets it first. The caller must
  // therefore pass it in empty, as Record does, or a good image would be thrown away.
  if (!error->empty()) {
    iso_image_unref(image);
    return nullptr;
  }
  return image;
}

}  // namespace

CCDWriter::CCDWriter(Ui ui, bool scanDrives, std::vector<CDRecorder> extra) : ui_(std::move(ui)) {
  // The image file is the first entry and needs no hardware, so the list is never empty; when it
  // is the only one, Prepare takes it without asking.
  recorders_.push_back({"Kalvero", "ISO image file", kPseudoAddress});
  libburn_ = burn_initialize() == 1;
  if (libburn_) {
    // Queued too: a failed image file's system error is read from there.
    burn_msgs_set_severities(const_cast<char*>("SORRY"), const_cast<char*>("SORRY"), const_cast<char*>("kalvero: "));
  }
  if (libburn_ && scanDrives) {
    // The scan runs in the background and burn_drive_scan gives 0 until it is finished, so it is
    // called again until then. A drive that reports no address is left out, since Grab could not
    // open it.
    burn_drive_info* list = nullptr;
    unsigned int count = 0;
    while (burn_drive_scan(&list, &count) == 0) usleep(kPollMicros);
    for (unsigned int i = 0; list && i < count; ++i) {
      char adr[BURN_DRIVE_ADR_LEN] = {};
      if (burn_drive_get_adr(&list[i], adr) <= 0) continue;
      recorders_.push_back({list[i].vendor, list[i].product, adr});
    }
    if (list) burn_drive_info_free(list);
  }
  for (CDRecorder& r : extra) recorders_.push_back(std::move(r));
}

CCDWriter::~CCDWriter() {
  // The drive goes back before burn_finish, which shuts down the library that Release still needs.
  Release();
  if (libburn_) burn_finish();
}

std::string CCDWriter::RecorderLine(const CDRecorder& r) { return r.vendor + ": " + r.product + " (" + r.address + ")"; }

// Gives up whatever is held and clears each member, so a second call does nothing. imageFile_
// stays, so that Target can still name the image after Record.
void CCDWriter::Release(bool eject) {
  if (drive_) burn_drive_release(drive_, eject ? 1 : 0);
  drive_ = nullptr;
  if (info_) burn_drive_info_free(info_);
  info_ = nullptr;
  if (!stageFile_.empty()) plat::RemoveWriterTemp(stageFile_);
  stageFile_.clear();
}

bool CCDWriter::Grab(const std::string& address) {
  std::string adr = address;
  if (adr == kPseudoAddress) {
    imageFile_ = ui_.chooseImageFile ? ui_.chooseImageFile() : std::string();
    if (imageFile_.empty()) return false;
    // Written beside the target, so an old image stays until the new one is whole.
    std::string pattern;
    const int fd = plat::CreateWriterTempBeside(imageFile_, &pattern);
    if (fd < 0) {
      plat::MessageBox(ui_.prompter, imageFile_ + ": " + WriteFailureReason(imageFile_, errno), {},
                       plat::MB_OK | plat::MB_ICONERROR);
      imageFile_.clear();
      return false;
    }
    // fchmod is not subject to the umask, so the image gets exactly these permissions.
    fchmod(fd, 0644);
    // The descriptor is not needed further: libburn opens the file itself by the "stdio:" address
    // built below.
    close(fd);
    stageFile_ = pattern;
    adr = kPseudoAddress + stageFile_;
  }
  // The wait cursor starts only here, after the file dialog and any message. If the grab fails,
  // the temporary file is left to the Release in Prepare.
  WaitCursorScope wait(ui_.wait);
  if (burn_drive_scan_and_grab(&info_, adr.data(), 1) != 1) {
    info_ = nullptr;
    return false;
  }
  drive_ = info_[0].drive;
  return drive_ != nullptr;
}

// Goes round until a blank medium has more than bytes free, or gives up. A full or appendable disc
// is erased if it can be and the user agrees, and the loop then reads its state afresh. A blank
// disc that is too small ends in false, as erasing would gain nothing.
bool CCDWriter::CheckSpace(uint64_t bytes) {
  for (;;) {
    const burn_disc_status status = burn_disc_get_status(drive_);
    if (status == BURN_DISC_EMPTY) {
      plat::MessageBox(ui_.prompter, KalveroStrings().Get(571), {}, plat::MB_OK);
      return false;
    }
    if (status == BURN_DISC_BLANK) {
      const off_t free = burn_disc_available_space(drive_, nullptr);
      // The room must be larger than bytes, not equal: with 1000 free, 999 passes and 1000 does
      // not.
      if (free > 0 && static_cast<uint64_t>(free) > bytes) return true;
      // An image file's disk is too small, not a disc.
      if (!stageFile_.empty()) {
        plat::MessageBox(ui_.prompter,
                         imageFile_ + ": " + ShowNoRoomReason(imageFile_, bytes, free > 0 ? uint64_t(free) : 0), {},
                         plat::MB_OK | plat::MB_ICONERROR);
        return false;
      }
    } else if (status != BURN_DISC_FULL && status != BURN_DISC_APPENDABLE) {
      return false;
    }
    plat::MessageBox(ui_.prompter, KalveroStrings().Get(570), {}, plat::MB_OK);
    if (status == BURN_DISC_BLANK || burn_disc_erasable(drive_) != 1) return false;
    if (plat::MessageBox(ui_.prompter, KalveroStrings().Get(572), {}, plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
      return false;
    WaitCursorScope wait(ui_.wait);
    burn_disc_erase(drive_, 1);
    usleep(kPollMicros);
    while (burn_drive_get_status(drive_, nullptr) != BURN_DRIVE_IDLE) {
      // The erase gives no figures here, so the callback gets 0 of 0 and serves only as a sign
      // that work goes on.
      if (ui_.progress) ui_.progress(0, 0);
      usleep(kPollMicros);
    }
  }
}

bool CCDWriter::Prepare(uint64_t bytes) {
  Release();
  chosenLine_.clear();
  imageFile_.clear();
  if (!libburn_ || recorders_.empty()) return false;
  size_t chosen = 0;
  if (recorders_.size() > 1) {
    std::vector<std::string> lines;
    for (const CDRecorder& r : recorders_) lines.push_back(RecorderLine(r));
    // A missing selector counts as a cancelled one: both give -1, and nothing has been grabbed
    // yet.
    const int i = ui_.selectItem ? ui_.selectItem(KalveroStrings().Get(561), lines) : -1;
    if (i < 0 || static_cast<size_t>(i) >= recorders_.size()) return false;
    chosen = static_cast<size_t>(i);
  }
  // The order matters, as CheckSpace uses the drive that Grab sets. On failure Release also
  // removes the temporary file, and with imageFile_ cleared Target gives an empty text.
  if (!Grab(recorders_[chosen].address) || !CheckSpace(bytes)) {
    Release();
    imageFile_.clear();
    return false;
  }
  chosenLine_ = RecorderLine(recorders_[chosen]);
  return true;
}

std::string CCDWriter::Target() const {
  return imageFile_.empty() ? chosenLine_ : imageFile_;
}

bool CCDWriter::Record(const CShowBundle& bundle, std::string* error) {
  error->clear();
  if (!drive_) {
    *error = "no recorder";
    return false;
  }
  WaitCursorScope wait(ui_.wait);
  // iso_init is paired with the iso_finish near the end, so the steps between them set *error and
  // fall through instead of returning.
  if (iso_init() < 0) {
    *error = "the image library does not start";
    return false;
  }
  iso_set_msgs_severities(const_cast<char*>("NEVER"), const_cast<char*>("SORRY"), const_cast<char*>("kalvero"));
  // Names are UTF-8 whatever the locale says (a C locale would turn every
  // other letter of the Joliet and Rock Ridge names into "_").
  iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
  IsoImage* image = BuildImage(bundle, error);
  IsoWriteOpts* opts = nullptr;
  ::burn_source* source = nullptr;  // libisofs' view of libburn's source
  if (image && iso_write_opts_new(&opts, 1) == 1) {
    iso_write_opts_set_rockridge(opts, 1);
    iso_write_opts_set_joliet(opts, 1);
    iso_write_opts_set_joliet_long_names(opts, 1);
    iso_write_opts_set_joliet_longer_paths(opts, 1);
    // Joliet names as written: no ";1", no dot forced onto "kvshow".
    iso_write_opts_set_omit_version_numbers(opts, 2);
    iso_write_opts_set_no_force_dots(opts, 2);
    // Slides keep their folder depth; no relocation into "rr_moved".
    iso_write_opts_set_allow_deep_paths(opts, 1);
    const int r = iso_image_create_burn_source(image, opts, &source);
    if (r < 0) {
      *error = IsoError(r);
      source = nullptr;
    }
  } else if (image) {
    *error = "no memory for the image";
  }
  bool ok = false;
  if (source) {
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    // A data track of 2048-byte sectors without offset or tail; the 1 has the last sector padded.
    burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
    burn_write_opts* wo = burn_write_opts_new(drive_);
    char reasons[BURN_REASONS_LEN] = {};
    if (burn_track_set_source(track, reinterpret_cast<burn::burn_source*>(source)) != BURN_SOURCE_OK || burn_session_add_track(session, track, BURN_POS_END) != 1 ||
        burn_disc_add_session(disc, session, BURN_POS_END) != 1) {
      *error = "the recording can't be set up";
    } else {
      burn_write_opts_set_perform_opc(wo, 0);
      // No further session can follow: the disc is closed after this one.
      burn_write_opts_set_multi(wo, 0);
      burn_write_opts_set_underrun_proof(wo, 1);
      // An image file is synced once, at its end, before it replaces the target.
      burn_write_opts_set_stdio_fsync(wo, 1);
      // libburn picks a write type that suits the drive and the disc; when there is none, reasons
      // says why.
      if (burn_write_opts_auto_write_type(wo, disc, reasons, 0) == BURN_WRITE_NONE) {
        *error = reasons;
      } else {
        QueuedSystemError();  // what an earlier step left
        // This only starts the run, in a thread of libburn. The wait for SPAWNING to pass comes
        // first, then the loop reports progress until the drive is idle.
        burn_disc_write(wo, disc);
        while (burn_drive_get_status(drive_, nullptr) == BURN_DRIVE_SPAWNING) usleep(kPollMicros);
        burn_progress p{};
        while (burn_drive_get_status(drive_, &p) != BURN_DRIVE_IDLE) {
          if (ui_.progress) ui_.progress(p.sector, p.sectors);
          usleep(kPollMicros);
        }
        // An idle drive only means that the run is over; whether it succeeded is asked separately.
        ok = burn_drive_wrote_well(drive_) == 1;
        // A failed run leaves the image's generator feeding a source nobody
        // reads: stop it and let it end before anything is freed.
        auto* feed = reinterpret_cast<burn::burn_source*>(source);
        if (!ok && feed->cancel) feed->cancel(feed);
        while (iso_image_generator_is_running(image) == 1) usleep(kPollMicros);
        const int systemError = QueuedSystemError(!ok);
        if (!ok && !stageFile_.empty() && systemError)
          *error = imageFile_ + ": " + WriteFailureReason(imageFile_, systemError);
        else if (!ok)
          *error = "the recorder reported a failure";
        else if (ui_.progress) ui_.progress(p.sectors, p.sectors);
      }
    }
    burn_write_opts_free(wo);
    // This drops the reference held here; the track has its own and gives it up when it is freed
    // next.
    burn_source_free(reinterpret_cast<burn::burn_source*>(source));
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
  }
  if (opts) iso_write_opts_free(opts);
  if (image) iso_image_unref(image);
  iso_finish();
  if (ok && !stageFile_.empty()) {
    // libburn lets go of the temporary file before it is renamed over the target. With drive_
    // null, the Release below does not release the drive a second time.
    burn_drive_release(drive_, 0);
    drive_ = nullptr;
    if (!plat::RenameWriterTemp(stageFile_, imageFile_)) {
      *error = imageFile_ + ": " + WriteFailureReason(imageFile_, errno);
      ok = false;
    } else {
      // With the name cleared, Release has nothing to remove. After a failed rename it is still
      // set, and the temporary file is deleted there.
      stageFile_.clear();
    }
  }
  // A disc is ejected only after a good recording.
  Release(ok);
  return ok;
}
