#include "cli/similar_report.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "cli/check_report.h"
#include "cli/line_blocks.h"
#include "core/code_page.h"

namespace quorvin {

namespace {

// Members named in a note; the rest are counted.
constexpr size_t kNamedMembers = 3;

std::string_view StoredTextOf(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? std::string_view(district.Name)
                   : std::string_view(district.Variations[Slot].Text);
}

std::string_view TextOf(const DistrictDocument& state, const SimilarItem& item) {
  return StoredTextOf(state.District(item.District), item.Slot);
}

// Whether another of the members [first, end) has the text of member k:
// then the slot tells them apart.
bool TextTwice(const DistrictDocument& state, const SimilarClusters& clusters, size_t first,
               size_t end, size_t k) {
  const std::string_view text = TextOf(state, clusters.Members[k]);
  for (size_t j = first; j < end; ++j) {
    if (j != k && TextOf(state, clusters.Members[j]) == text) return true;
  }
  return false;
}

// The members of item's district in the cluster that holds it.
std::pair<size_t, size_t> DistrictMembersOf(const SimilarClusters& clusters, size_t cluster,
                                            const SimilarItem& item) {
  const auto begin = clusters.Members.begin() + clusters.ClusterMembers[cluster];
  const auto end = clusters.Members.begin() + clusters.ClusterMembers[cluster + 1];
  const auto before = [](const SimilarItem& a, int32_t d) { return a.District < d; };
  const auto first = std::lower_bound(begin, end, item.District, before);
  auto last = first;
  while (last != end && last->District == item.District) ++last;
  return {static_cast<size_t>(first - clusters.Members.begin()),
          static_cast<size_t>(last - clusters.Members.begin())};
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  AppendCodePageAsUtf8(out, text);
  out += '"';
}

// Member district k's note, ended by a line feed.
void AppendNote(std::string& out, const std::string& sFileLabel, const DistrictDocument& state,
                const SimilarClusters& clusters, size_t k) {
  const SimilarMemberDistrict& member = clusters.Districts[k];
  const size_t cluster = clusters.ClusterOfDistrict(k);
  const SimilarItem& first = clusters.Members[member.FirstMember];
  out += sFileLabel;
  out += ':';
  AppendNumber(out, first.District);
  out += ": note: ";
  const size_t count = member.EndMember - member.FirstMember;
  const size_t named = std::min(count, kNamedMembers);
  for (size_t j = 0; j < named; ++j) {
    if (j > 0) out += j + 1 == named && count == named ? " and " : ", ";
    const size_t m = member.FirstMember + j;
    AppendQuoted(out, TextOf(state, clusters.Members[m]));
    if (TextTwice(state, clusters, member.FirstMember, member.EndMember, m)) {
      out += " (slot ";
      AppendNumber(out, clusters.Members[m].Slot);
      out += ')';
    }
  }
  if (count > named) {
    out += " and ";
    AppendNumber(out, static_cast<int32_t>(count - named));
    out += " more";
  }
  out += " in District ";
  AppendCodePageAsUtf8(out, state.District(first.District).Name);
  out += count > 1 ? " are" : " is";
  out += " one edit from ";
  AppendQuoted(out, TextOf(state, member.Partner));
  out += " (line ";
  AppendNumber(out, member.Partner.District);
  const auto [pFirst, pEnd] = DistrictMembersOf(clusters, cluster, member.Partner);
  for (size_t j = pFirst; j < pEnd; ++j) {
    if (clusters.Members[j] == member.Partner) {
      if (TextTwice(state, clusters, pFirst, pEnd, j)) {
        out += ", slot ";
        AppendNumber(out, member.Partner.Slot);
      }
      break;
    }
  }
  out += ')';
  if (member.MorePartners) out += " and others";
  if (k == clusters.ClusterDistricts[cluster]) {
    out += ": a cluster of ";
    AppendNumber(out, static_cast<int32_t>(clusters.MemberCount(cluster)));
    out += " spellings in ";
    AppendNumber(out, static_cast<int32_t>(clusters.DistrictCount(cluster)));
    out += " districts";
  }
  out += '\n';
}

FindingItem Described(const DistrictDocument& state, const SimilarItem& item) {
  FindingItem out;
  const DistrictRecord& district = state.District(item.District);
  out.Line = item.District;
  out.District = CodePageToUtf8(district.Name);
  out.Variation = item.Slot;
  out.Text = CodePageToUtf8(StoredTextOf(district, item.Slot));
  return out;
}

}  // namespace

void ReportSimilarClusters(const std::string& sFileLabel, const DistrictDocument& state,
                           const SimilarClusters& clusters, FindingFormatter& formatter) {
  if (!formatter.WantsFields()) {
    // Clusters of many districts print many lines: they are made in blocks
    // on the cores and written in order. Notes add to no count.
    FileCheckReport uncounted;
    WriteInBlocks(clusters.Districts.size(), 131072, 4096, uncounted, formatter,
                  [&](size_t k, LineBlock& block) {
                    AppendNote(block.Text, sFileLabel, state, clusters, k);
                  });
    return;
  }

  Finding finding;
  finding.File = sFileLabel;
  finding.Severity = "note";
  finding.Kind = FindingKinds::Similar;
  finding.Reason = "one edit apart";
  for (size_t k = 0; k < clusters.Districts.size(); ++k) {
    const SimilarMemberDistrict& member = clusters.Districts[k];
    const size_t cluster = clusters.ClusterOfDistrict(k);
    finding.Item = Described(state, clusters.Members[member.FirstMember]);
    finding.Other = Described(state, member.Partner);
    finding.MoreOthers = member.MorePartners;
    finding.Cluster = static_cast<int32_t>(cluster) + 1;
    finding.Members.clear();
    for (uint32_t m = member.FirstMember; m < member.EndMember; ++m) {
      finding.Members.push_back(Described(state, clusters.Members[m]));
    }
    finding.ClusterMembers.clear();
    if (k == clusters.ClusterDistricts[cluster]) {
      for (uint32_t m = clusters.ClusterMembers[cluster]; m < clusters.ClusterMembers[cluster + 1];
           ++m) {
        finding.ClusterMembers.push_back(Described(state, clusters.Members[m]));
      }
    }
    finding.TextLine.clear();
    AppendNote(finding.TextLine, sFileLabel, state, clusters, k);
    finding.TextLine.pop_back();
    formatter.Report(finding);
  }
}

}  // namespace quorvin
