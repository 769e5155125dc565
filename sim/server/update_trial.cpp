// The trial's files are small texts of the server's own. A text that cannot
// be read back as one (an operator edited it) still marks a dead trial: the
// previous module goes back whenever it is there, and the update is tried
// again, since which one died is unknown.
#include "sim/server/update_trial.h"

#include <optional>
#include <sstream>
#include <stdexcept>

namespace simserver {
namespace {

// A trial's text holds at most these few lines.
constexpr std::uint64_t kMaxTrialBytes = 4096;

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

std::filesystem::path TrialMarker(const std::filesystem::path& module) {
  return WithSuffix(module, ".trial");
}

std::filesystem::path DeadTrialRecord(const std::filesystem::path& module) {
  return WithSuffix(module, ".trial-died");
}

struct Trial {
  FileState update;
  bool keptPrevious = true;
};

std::string TrialText(const Trial& trial) {
  std::ostringstream text;
  text << "update " << trial.update.volume << ' ' << trial.update.index << ' ' << trial.update.size << ' '
       << trial.update.modified << ' ' << trial.update.changed << '\n'
       << "previous " << (trial.keptPrevious ? "kept" : "none") << '\n';
  return text.str();
}

std::optional<Trial> ReadTrial(const std::filesystem::path& file) {
  const FileContents contents = ReadFileContents(file, Links::kRefuse, true, kMaxTrialBytes);
  if (contents.problem != FileProblem::kNone) {
    return std::nullopt;
  }
  std::istringstream text(contents.bytes);
  Trial trial;
  std::string updateWord;
  std::string previousWord;
  std::string previous;
  text >> updateWord >> trial.update.volume >> trial.update.index >> trial.update.size >> trial.update.modified >>
      trial.update.changed >> previousWord >> previous;
  if (!text || updateWord != "update" || previousWord != "previous" || (previous != "kept" && previous != "none")) {
    return std::nullopt;
  }
  trial.keptPrevious = previous == "kept";
  return trial;
}

bool Exists(const std::filesystem::path& file) {
  return ReadFileContents(file, Links::kRefuse, false).problem != FileProblem::kMissing;
}

}  // namespace

std::filesystem::path PreviousModule(const std::filesystem::path& module) {
  return WithSuffix(module, ".previous");
}

void BeginUpdateTrial(const std::filesystem::path& module, const FileState& update, bool keptPrevious) {
  WriteNewFile(TrialMarker(module), TrialText(Trial{update, keptPrevious}));
}

std::string EndUpdateTrial(const std::filesystem::path& module) {
  return RemoveFile(TrialMarker(module));
}

std::string RecoverFromDeadTrial(const std::filesystem::path& module) {
  const std::filesystem::path marker = TrialMarker(module);
  if (!Exists(marker)) {
    return {};
  }
  const std::filesystem::path previous = PreviousModule(module);
  const std::optional<Trial> trial = ReadTrial(marker);
  std::string done;
  if (Exists(previous)) {
    PutFileInPlace(previous, module);
    done = "the previous module is back in place";
  } else if (trial && !trial->keptPrevious) {
    if (const std::string reason = RemoveFile(module); !reason.empty()) {
      throw std::runtime_error("cannot remove " + DisplayPath(module) + ": " + reason);
    }
    done = "no module was in place before it, so " + DisplayPath(module) + " is removed";
  } else {
    // The trial had ended with the previous module back in place.
    done = "the previous module was back in place already";
  }
  PutFileInPlace(marker, DeadTrialRecord(module));
  return done;
}

bool DiedOnTrial(const std::filesystem::path& module, const FileContents& waiting) {
  const std::filesystem::path record = DeadTrialRecord(module);
  const std::optional<Trial> died = ReadTrial(record);
  if (waiting.problem == FileProblem::kNone && died && died->update == waiting.state) {
    return true;
  }
  RemoveFile(record);
  return false;
}

}  // namespace simserver
