/*
 * Collects category names from marked comment lines and finds the comments that belong to a
 * district. A district owns the retained lines between the nearest district line above it and
 * itself, so both lookups walk that stretch in file order. Names are compared in capitals but kept
 * as written.
 */
#include "core/comment_categories.h"

#include <unordered_set>

#include "core/code_page.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// The nearest district line above d, or 0 when there is none.
int32_t DistrictLineAbove(const DistrictList& districts, int32_t d) {
  for (int32_t k = d - 1; k >= 1; --k) {
    if (!districts[k].IsRetainedLine) return k;
  }
  return 0;
}

}  // namespace

// Only the length is checked here, not the mark itself, so the caller must pass lines that begin
// with it.
void AddCommentCategory(std::vector<std::string>& categories, std::string_view line) {
  if (line.size() < CategoryMark.size()) return;
  std::string category(TrimSpaces(line.substr(CategoryMark.size())));
  category = category.substr(0, category.find(' '));
  if (category.empty()) return;
  const std::string upper = UpperCase(category);
  for (const std::string& known : categories) {
    if (UpperCase(known) == upper) return;
  }
  categories.push_back(std::move(category));
}

void AddCommentCategories(std::vector<std::string>& categories,
                          const std::vector<std::string>& lines) {
  // Seeded with the categories already held, so the result is the same as adding the lines one by
  // one.
  std::unordered_set<std::string> known;
  for (const std::string& category : categories) known.insert(UpperCase(category));
  for (const std::string_view line : lines) {
    if (line.size() < CategoryMark.size()) continue;
    std::string category(TrimSpaces(line.substr(CategoryMark.size())));
    category = category.substr(0, category.find(' '));
    if (category.empty()) continue;
    if (!known.insert(UpperCase(category)).second) continue;
    categories.push_back(std::move(category));
  }
}

bool DistrictHasCategory(const DistrictList& districts, int32_t d, std::string_view category) {
  if (!districts.Contains(d)) return false;
  const std::string wanted = UpperCase(category);
  // The walk starts on the district line above, or on 0 when there is none; the test below skips
  // both.
  for (int32_t k = DistrictLineAbove(districts, d); k < d; ++k) {
    const DistrictRecord& record = districts[k];
    if (k < 1 || !record.IsRetainedLine) continue;
    const std::string upper = UpperCase(record.Name);
    // A name shorter than the mark compares unequal too, so the substr below never starts past the
    // end.
    if (upper.compare(0, CategoryMark.size(), CategoryMark) != 0) continue;
    std::string_view rest = std::string_view(upper).substr(CategoryMark.size());
    rest = TrimSpaces(rest.substr(0, rest.find(' ')));
    if (rest == wanted) return true;
  }
  return false;
}

std::vector<DistrictComment> DistrictComments(const DistrictList& districts, int32_t d) {
  std::vector<DistrictComment> comments;
  if (!districts.Contains(d)) return comments;
  for (int32_t k = DistrictLineAbove(districts, d); k < d; ++k) {
    if (k < 1) continue;
    const DistrictRecord& record = districts[k];
    if (!record.IsRetainedLine) continue;
    const std::string_view name = record.Name.View();
    // The mark may stand anywhere in the line, in any case.
    const size_t mark = UpperCase(name).find(CategoryMark);
    if (mark == std::string::npos) continue;
    // The offset found in the capitals also fits the name as written, because upper-casing keeps
    // the length. For "#QV_Old see below" start is 4 and end is 7, giving "Old" and "see below".
    const size_t start = mark + CategoryMark.size();
    const size_t space = name.find(' ', start);
    const size_t end = space == std::string_view::npos ? name.size() : space;
    comments.push_back({std::string(name.substr(start, end - start)),
                        end < name.size() ? std::string(name.substr(end + 1)) : std::string()});
  }
  return comments;
}

}  // namespace quorvin
