#pragma once
// The temporaries our writers make beside their targets, all named
// ".kx-<pid>-<six letters>-<name>" (name: the target's file name, or what
// the writer is making). The last three letters check the pid, the first
// three and the name, so a name made by hand is told from one of ours.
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
// True for a name of the pattern whose check letters match (one a writer made).
bool WriterTempChecks(const std::string& fileName);

// The journal of unfinished writes: a text file naming, one a line, every
// folder a writer made a temporary in and that may still hold one a killed
// writer left. path "" (the default) keeps no journal. A folder is named
// before its temporary is made, under the journal's lock.
void SetWriterTempJournal(const std::string& path);
// Sweeps every folder the journal names (SweepTemps) and takes out of it
// those that hold no temporary of the pattern any longer. Runs by itself
// before this process's first temporary, once the journal is set; the
// program also calls it at its start. Returns how many it removed.
int SweepJournalFolders();

// How old an unlocked temporary must be before the sweep removes it where
// the lock proves nothing: on a network or user-space file system (not one
// that serves a disk of this machine, such as fusefat), when the lock can't
// be taken, or when its name fails the check.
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
