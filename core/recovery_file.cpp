/*
 * Turns recovery records into bytes and back, and keeps them as files in a folder, one name for
 * each district file path. The name comes from a hash of the path, so writing, reading and
 * removing find the same file from the path alone. As two paths can share a hash, the path is also
 * stored inside and compared on reading. A new record is stamped first, then written, since the
 * stamp supplies the times that later decide whether it is offered and how the list is sorted.
 */
#include "core/recovery_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quorvin {

namespace {

constexpr std::string_view kHeader = "Quorvin Editor recovery 1\n";
constexpr std::string_view kPrefix = "recovery-";
constexpr std::string_view kSuffix = ".qvr";

// The 64-bit FNV-1a hash. File names depend on it, so a changed constant or step would leave
// recoveries already on disk unfound. The cast keeps bytes above 0x7F from being sign-extended
// into the upper bits where char is signed.
uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The length counts the value's bytes without the closing newline, so a value may itself hold
// newlines: "path" with "/a/b" gives "path 4", a newline, "/a/b" and a newline.
void AppendField(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  out += ' ';
  out += std::to_string(value.size());
  out += '\n';
  out += value;
  out += '\n';
}

// Reads "NAME LENGTH\nVALUE\n" at pos.
bool TakeField(std::string_view bytes, size_t& pos, std::string_view name,
               std::string_view& value) {
  // On failure pos may already have moved, so the caller has to give up the whole parse rather
  // than try another field.
  if (bytes.substr(pos, name.size()) != name) return false;
  pos += name.size();
  if (pos >= bytes.size() || bytes[pos] != ' ') return false;
  ++pos;
  const size_t end = bytes.find('\n', pos);
  if (end == std::string_view::npos) return false;
  size_t length = 0;
  const auto [ptr, error] = std::from_chars(bytes.data() + pos, bytes.data() + end, length);
  if (error != std::errc() || ptr != bytes.data() + end || end == pos) return false;
  pos = end + 1;
  // At least length + 1 bytes must remain, for the value and its newline. Comparing with what is
  // left, instead of adding length to pos, keeps a huge length from wrapping around.
  if (length > bytes.size() - pos || bytes.size() - pos - length < 1) return false;
  value = bytes.substr(pos, length);
  pos += length;
  if (bytes[pos] != '\n') return false;
  ++pos;
  return true;
}

// The number must fill the whole field: "12x", an empty text or a value too large for Number
// fails, and a minus sign passes only for a signed Number.
template <typename Number>
bool TakeNumber(std::string_view bytes, size_t& pos, std::string_view name, Number& number) {
  std::string_view text;
  if (!TakeField(bytes, pos, name, text) || text.empty()) return false;
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && ptr == text.data() + text.size();
}

std::string PathIn(const std::string& sFolder, const std::string& sName) {
  return sFolder.empty() || sFolder.back() == '/' ? sFolder + sName : sFolder + "/" + sName;
}

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string RecoveryFileName(const std::string& sDistrictPath) {
  static constexpr char kHex[] = "0123456789abcdef";
  const uint64_t hash = Fnv1a(sDistrictPath);
  std::string name(kPrefix);
  // Sixteen digits, the highest four bits first and leading zeros kept, so every name has the same
  // length; ListRecoveryFiles relies on that.
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xF];
  name += kSuffix;
  return name;
}

std::string RecoveryFileBytes(const RecoveryRecord& record) {
  std::string out(kHeader);
  AppendField(out, "path", record.DistrictPath);
  AppendField(out, "size", std::to_string(record.DistrictSize));
  AppendField(out, "modified", std::to_string(record.DistrictModifiedNs));
  AppendField(out, "written", std::to_string(record.WrittenNs));
  AppendField(out, "records", record.Bytes);
  return out;
}

// Fields are taken in the order RecoveryFileBytes writes them, and bytes left over after the last
// one fail the parse. The views point into bytes, so they are copied into the record before it is
// returned.
std::optional<RecoveryRecord> ParseRecoveryFile(std::string_view bytes) {
  if (bytes.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  size_t pos = kHeader.size();
  RecoveryRecord record;
  std::string_view path;
  std::string_view records;
  if (!TakeField(bytes, pos, "path", path) ||
      !TakeNumber(bytes, pos, "size", record.DistrictSize) ||
      !TakeNumber(bytes, pos, "modified", record.DistrictModifiedNs) ||
      !TakeNumber(bytes, pos, "written", record.WrittenNs) ||
      !TakeField(bytes, pos, "records", records) || pos != bytes.size()) {
    return std::nullopt;
  }
  record.DistrictPath.assign(path);
  record.Bytes.assign(records);
  return record;
}

FileWriteResult WriteRecoveryFile(const std::string& sFolder, const RecoveryRecord& record) {
  std::error_code error;
  if (!std::filesystem::is_directory(sFolder, error)) {
    std::filesystem::create_directories(sFolder, error);
    // Permissions are set only on a folder made here; one that already exists keeps its own.
    if (error) return FileWriteResult{false, "cannot create " + sFolder + ": " + error.message()};
    // The unsaved records are the user's own.
    std::filesystem::permissions(sFolder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  return WriteFileAtomically(PathIn(sFolder, RecoveryFileName(record.DistrictPath)),
                             RecoveryFileBytes(record));
}

std::optional<RecoveryRecord> ReadRecoveryFile(const std::string& sFolder,
                                               const std::string& sDistrictPath) {
  const FileReadResult read = ReadFileBytes(PathIn(sFolder, RecoveryFileName(sDistrictPath)));
  // An unreadable file, a malformed one and one for another path all give the same empty result.
  if (!read.Ok) return std::nullopt;
  std::optional<RecoveryRecord> record = ParseRecoveryFile(read.Bytes);
  // Two paths with one hash: the recovery is the other file's.
  if (record && record->DistrictPath != sDistrictPath) return std::nullopt;
  return record;
}

bool RemoveRecoveryFile(const std::string& sFolder, const std::string& sDistrictPath) {
  const std::string path = PathIn(sFolder, RecoveryFileName(sDistrictPath));
  // A file that was not there counts as removed, so a second call also succeeds.
  return std::remove(path.c_str()) == 0 || errno == ENOENT;
}

std::vector<RecoveryRecord> ListRecoveryFiles(const std::string& sFolder) {
  std::vector<RecoveryRecord> found;
  std::error_code error;
  std::filesystem::directory_iterator entries(sFolder, error);
  if (error) return found;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    // The 16 is the count of hash digits. Names are checked first, so that unrelated files in the
    // folder are never opened.
    if (name.size() != kPrefix.size() + 16 + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix) || !entry.is_regular_file(error)) {
      continue;
    }
    const FileReadResult read = ReadFileBytes(entry.path().string());
    if (!read.Ok) continue;
    std::optional<RecoveryRecord> record = ParseRecoveryFile(read.Bytes);
    // Only a file under its own path's name is one this program wrote.
    if (record && RecoveryFileName(record->DistrictPath) == name) found.push_back(*record);
  }
  std::sort(found.begin(), found.end(), [](const RecoveryRecord& a, const RecoveryRecord& b) {
    return a.WrittenNs > b.WrittenNs;
  });
  return found;
}

// Equal times count as newer, so a recovery is still offered when the clock cannot tell the two
// apart. Any failure of stat is taken as the file being gone.
bool IsNewerThanDistrictFile(const RecoveryRecord& record) {
  struct stat info;
  if (stat(record.DistrictPath.c_str(), &info) != 0) return true;
  const int64_t modified =
      static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return record.WrittenNs >= modified;
}

// DistrictPath must be set before the call. Seconds and nanoseconds are joined into one number: 5
// s and 20 ns give 5000000020.
void StampDistrictFile(RecoveryRecord& record) {
  struct stat info;
  if (stat(record.DistrictPath.c_str(), &info) == 0) {
    record.DistrictSize = static_cast<uint64_t>(info.st_size);
    record.DistrictModifiedNs =
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  } else {
    // Zeros replace whatever an earlier stamp left in the record.
    record.DistrictSize = 0;
    record.DistrictModifiedNs = 0;
  }
  record.WrittenNs = NowNs();
}

}  // namespace quorvin
