#pragma once
// The recovery file: the records the editor would save, written beside the
// user's other program data while changes are unsaved, so a crash, a killed
// process or a power cut loses at most the last few seconds of work.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"

namespace quorvin {

struct RecoveryRecord {
  std::string DistrictPath;        // the district file the changes belong to
  uint64_t DistrictSize = 0;       // the district file when the recovery was written
  int64_t DistrictModifiedNs = 0;  // nanoseconds since the epoch; 0 when it was not there
  int64_t WrittenNs = 0;           // when the recovery was written
  std::string Bytes;               // the records, as Save writes them
};

// The recovery file's name for a district file: a hash of its path, so no
// part of the path ever becomes part of a file name.
std::string RecoveryFileName(const std::string& sDistrictPath);

// The file's bytes: a header line, then each field as its length and its
// bytes, so any path and any records come back exactly.
std::string RecoveryFileBytes(const RecoveryRecord& record);
// Nothing when the bytes are not a whole recovery file of this form.
std::optional<RecoveryRecord> ParseRecoveryFile(std::string_view bytes);

// Writes record into sFolder (made when missing, for the user alone) under
// its name, atomically.
FileWriteResult WriteRecoveryFile(const std::string& sFolder, const RecoveryRecord& record);
// The recovery of sDistrictPath in sFolder, when there is a whole one for
// that very path.
std::optional<RecoveryRecord> ReadRecoveryFile(const std::string& sFolder,
                                               const std::string& sDistrictPath);
// Removes it; true when none is left.
bool RemoveRecoveryFile(const std::string& sFolder, const std::string& sDistrictPath);
// Every whole recovery file in sFolder, the newest first.
std::vector<RecoveryRecord> ListRecoveryFiles(const std::string& sFolder);

// Whether the recovery is worth offering: written after the district file was
// last changed, or the district file is gone.
bool IsNewerThanDistrictFile(const RecoveryRecord& record);

// The district file's size and modification time now, for a new recovery.
void StampDistrictFile(RecoveryRecord& record);

}  // namespace quorvin
