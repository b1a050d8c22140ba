#pragma once
// Categorised comments: a comment line that begins with "#QV_" names a
// category (the word after the mark) and holds a comment on the district
// below it. The district list offers every category read, and shows only
// the districts of the one chosen; beside a district stand its comments.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/district_records.h"

namespace quorvin {

inline constexpr std::string_view CategoryMark = "#QV_";

// Adds the category that a "#QV_" line names (the first word after the
// mark, spaces trimmed) to categories, unless it is empty or there already,
// whatever its case: the list keeps each category once, as first written.
void AddCommentCategory(std::vector<std::string>& categories, std::string_view line);
// The same for each of lines in turn, the categories known kept by their
// capitals: a file of thousands of comment lines compares each category once.
void AddCommentCategories(std::vector<std::string>& categories,
                          const std::vector<std::string>& lines);

// Whether one of the comment lines between the district line above d and d
// names category (compared without case) as its first word straight after
// the mark.
bool DistrictHasCategory(const DistrictList& districts, int32_t d, std::string_view category);

struct DistrictComment {
  std::string Category;  // the word after the mark
  std::string Comment;   // the rest of the line after the space behind it
};
// The comments of district d: each retained line between the district line
// above d and d that holds the mark, in file order.
std::vector<DistrictComment> DistrictComments(const DistrictList& districts, int32_t d);

}  // namespace quorvin
