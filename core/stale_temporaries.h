#pragma once
// The temporary files the atomic writer makes beside a target, and the
// clean-up of those a killed or crashed write left behind.

#include <string>

namespace quorvin {

// The mkstemp template of a temporary for the file base in folder: hidden,
// named after the target, with the writing process's id, so a later write can
// tell a stale one from one still being written.
std::string TemporaryTemplate(const std::string& sFolder, const std::string& sBase);

// How long a temporary is left alone whatever its process id says: a
// process of the same id on another machine sharing the folder may still be
// writing it.
inline constexpr long long StaleTemporarySeconds = 24 * 60 * 60;

// Removes the temporaries of sBase in sFolder that this program made and no
// write will finish: of this user, a regular file, named by the template,
// and either of a process that is gone or older than StaleTemporarySeconds.
// Nothing else is touched. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& sFolder, const std::string& sBase);

}  // namespace quorvin
