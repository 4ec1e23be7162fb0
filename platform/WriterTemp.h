#pragma once
// The temporaries our writers make beside their targets, all named
// ".kx-<pid>-<16 letters>-<name>" (name: the target's file name, or what
// the writer is making). The first five letters are random, the last
// eleven a keyed 64-bit hash of the whole name without them, so that only
// a name one of our writers made passes the check; the sweep touches no
// other. (Names of the earlier form, with six letters and a check of 18
// bits, prove nothing and are left alone.)
//
// A writer holds an advisory lock (an open-file-description lock, which ends
// with the process, wherever it runs) on its temporary from creation until
// it is renamed or removed; the lock lives on a descriptor of its own, kept
// until RenameWriterTemp, RemoveWriterTemp or ReleaseWriterTemp. SweepTemps
// removes only temporaries nobody holds. No Qt.
#include <cstdint>
#include <string>

namespace plat {

// Creates a new empty temporary for name in folder (mode 0666 under the
// umask, close-on-exec), locked before it gets its name, after sweeping the
// folder once in this process. Returns the open descriptor and sets *path;
// -1 with errno set. The lock outlives the descriptor: end it with one of
// the calls below.
int CreateWriterTemp(const std::string& folder, const std::string& name, std::string* path);
// As CreateWriterTemp, closed at once (still locked): the path, or "" with errno set.
std::string MakeWriterTemp(const std::string& folder, const std::string& name);
// The same for target's folder and name.
int CreateWriterTempBeside(const std::string& target, std::string* path);
std::string MakeWriterTempBeside(const std::string& target);

// Ends the lock on temp once it was renamed away or removed (nothing when
// temp holds none).
void ReleaseWriterTemp(const std::string& temp);
// rename(2) of temp to target. On success temp's lock goes with it when
// target is itself a temporary this process holds, and ends otherwise; on
// failure temp stays and stays locked (errno set).
bool RenameWriterTemp(const std::string& temp, const std::string& target);
// To call after temp was renamed to target by other means (as above).
void WriterTempRenamed(const std::string& temp, const std::string& target);
// unlink(2) of temp and the end of its lock; false with errno set when the
// unlink failed (the lock ends all the same).
bool RemoveWriterTemp(const std::string& temp);
// How many temporaries this process holds locked.
int HeldWriterTemps();

// The pid in a file name of the pattern; 0 for a name of another kind.
int WriterTempOwner(const std::string& fileName);
// True for a name of the pattern whose check letters match: one a writer made.
bool WriterTempChecks(const std::string& fileName);

// The journal of unfinished writes: a text file naming, one a line, every
// folder a writer made a temporary in and that may still hold one a killed
// writer left. path "" (the default) keeps no journal. A folder is named
// before its temporary is made, under the journal's lock.
void SetWriterTempJournal(const std::string& path);
// Sweeps every folder the journal names (SweepTemps), undoes the runs
// (WriterRun) whose process ended, and takes out of the journal the
// folders that hold no temporary of ours any longer. Runs by itself
// before this process's first temporary, once the journal is set; the
// program also calls it at its start. Returns how many files and folders
// it removed.
int SweepJournalFolders();

// A run of writes that makes files and folders one after another (a show
// written into a folder). With a journal it keeps a record beside it
// ("<journal>.run-<letters>", locked while the run lasts) of every file
// and folder it makes, written before each gets its name; should the
// process be killed, SweepJournalFolders takes away exactly those, the
// last made first: a file only while it is still the one made (inode and
// its generation, size, modification time), a folder only when empty.
// What was there before is never named. Without a journal it does nothing.
class WriterRun {
 public:
  WriterRun();
  ~WriterRun();  // the run is over: its record goes, what it made stays
  WriterRun(const WriterRun&) = delete;
  WriterRun& operator=(const WriterRun&) = delete;

  // Before making path, a folder that is not there.
  void MakingFolder(const std::string& path);
  // Before the file open on fd, written whole (flushed), is renamed to
  // path, where no file is.
  void PlacingFile(int fd, const std::string& path);

 private:
  void Note(const std::string& line);
  std::string journal_, record_;
  int fd_ = -1;
  bool broken_ = false;
};

// How old an unlocked temporary (or a run's record) must be before the
// sweep removes it where the lock proves nothing: on a network or
// user-space file system (not one that serves a disk of this machine, such
// as fusefat), or when the lock can't be taken.
constexpr int64_t kUnsureTempAge = 24 * 60 * 60;

struct SweepOptions {
  int64_t now = 0;            // seconds since the epoch; 0: the system clock
  bool unsureLocks = false;   // treat the folder as one where locks prove nothing
};
// Removes folder's temporaries that no writer holds: this user's regular
// files of the pattern that a non-blocking lock can be taken on (held
// across the unlink), and when unsure (see above) older than
// kUnsureTempAge too. Returns how many.
int SweepTemps(const std::string& folder, const SweepOptions& options = {});

}  // namespace plat
