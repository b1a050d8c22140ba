/*
 * Turns clusters of near-duplicates into one note per member district, either as text lines or as
 * findings with fields. Both ways get their wording from PutNote, which writes to any sink: the
 * text way runs it in blocks on the cores, the other fills a Finding one note at a time. The
 * arrays of SimilarClusters refer to each other by index: a member district holds a range of
 * Members, and ClusterMembers and ClusterDistricts hold where each cluster starts.
 */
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

// Slot 0 stands for the district's name, the others for its variations. The view points into the
// record, so it lasts only while that text stays unchanged.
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
  // The stored bytes are compared, so two texts that differ in case alone count as different and
  // get no slot.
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
  // The entry after a cluster's start is its end, so ClusterMembers needs one entry more than
  // there are clusters.
  const auto end = clusters.Members.begin() + clusters.ClusterMembers[cluster + 1];
  const auto before = [](const SimilarItem& a, int32_t d) { return a.District < d; };
  // The binary search relies on a cluster's members being in rising district order; the district's
  // members then lie side by side, and a walk from the first finds the end.
  const auto first = std::lower_bound(begin, end, item.District, before);
  auto last = first;
  while (last != end && last->District == item.District) ++last;
  return {static_cast<size_t>(first - clusters.Members.begin()),
          static_cast<size_t>(last - clusters.Members.begin())};
}

template <typename Sink>
void PutQuoted(Sink& out, std::string_view text) {
  out.Put('"');
  out.PutCodePage(text);
  out.Put('"');
}

// Member district k's note, ended by a line feed.
template <typename Sink>
void PutNote(Sink& out, const std::string& sFileLabel, const DistrictDocument& state,
             const SimilarClusters& clusters, size_t k) {
  const SimilarMemberDistrict& member = clusters.Districts[k];
  const size_t cluster = clusters.ClusterOfDistrict(k);
  const SimilarItem& first = clusters.Members[member.FirstMember];
  out.Put(sFileLabel);
  out.Put(':');
  // A district's number is also its line in the file, so it serves as the line number here and for
  // the partner below.
  out.PutNumber(first.District);
  out.Put(": note: ");
  const size_t count = member.EndMember - member.FirstMember;
  const size_t named = std::min(count, kNamedMembers);
  for (size_t j = 0; j < named; ++j) {
    // Three members read "A", "B" and "C". Of five, three are named with commas and the count
    // follows: "A", "B", "C" and 2 more.
    if (j > 0) out.Put(j + 1 == named && count == named ? " and " : ", ");
    const size_t m = member.FirstMember + j;
    PutQuoted(out, TextOf(state, clusters.Members[m]));
    // Only this district's range is searched: the same text in another district is already told
    // apart by its line.
    if (TextTwice(state, clusters, member.FirstMember, member.EndMember, m)) {
      out.Put(" (slot ");
      out.PutNumber(clusters.Members[m].Slot);
      out.Put(')');
    }
  }
  if (count > named) {
    out.Put(" and ");
    out.PutNumber(static_cast<int32_t>(count - named));
    out.Put(" more");
  }
  out.Put(" in District ");
  out.PutCodePage(state.District(first.District).Name);
  out.Put(count > 1 ? " are" : " is");
  out.Put(" one edit from ");
  PutQuoted(out, TextOf(state, member.Partner));
  out.Put(" (line ");
  out.PutNumber(member.Partner.District);
  // The partner is given as an item, not as an index, so its district's range is found first and
  // then searched for the index that TextTwice needs.
  const auto [pFirst, pEnd] = DistrictMembersOf(clusters, cluster, member.Partner);
  for (size_t j = pFirst; j < pEnd; ++j) {
    if (clusters.Members[j] == member.Partner) {
      if (TextTwice(state, clusters, pFirst, pEnd, j)) {
        out.Put(", slot ");
        out.PutNumber(member.Partner.Slot);
      }
      break;
    }
  }
  out.Put(')');
  if (member.MorePartners) out.Put(" and others");
  // ClusterDistricts holds the first member district of each cluster, so the size is told once per
  // cluster.
  if (k == clusters.ClusterDistricts[cluster]) {
    out.Put(": a cluster of ");
    out.PutNumber(static_cast<int32_t>(clusters.MemberCount(cluster)));
    out.Put(" spellings in ");
    out.PutNumber(static_cast<int32_t>(clusters.DistrictCount(cluster)));
    out.Put(" districts");
  }
  out.Put('\n');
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
    // Rounds hold up to 131072 notes: 300000 notes take three, the last of 37856.
    WriteInBlocks(clusters.Districts.size(), 131072, 4096, uncounted, formatter,
                  [&](size_t k, LineBlock& block) {
                    // AppendLine calls this twice, first to add up the room and then to write, so
                    // PutNote must put the same pieces both times and change nothing shared. The
                    // cores also run it at once on the same state and clusters.
                    AppendLine(block.Text,
                               [&](auto& line) { PutNote(line, sFileLabel, state, clusters, k); });
                  });
    return;
  }

  // One Finding serves all the notes, so that its strings and lists can keep their memory.
  // Whatever differs between notes must be set or cleared on each pass, or it would carry over
  // into the next.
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
    // Clusters are numbered from 1 in the output, from 0 in the arrays.
    finding.Cluster = static_cast<int32_t>(cluster) + 1;
    finding.Members.clear();
    for (uint32_t m = member.FirstMember; m < member.EndMember; ++m) {
      finding.Members.push_back(Described(state, clusters.Members[m]));
    }
    // Cleared for every note but filled for a cluster's first alone, so a large cluster is not
    // repeated in each of its notes.
    finding.ClusterMembers.clear();
    if (k == clusters.ClusterDistricts[cluster]) {
      for (uint32_t m = clusters.ClusterMembers[cluster]; m < clusters.ClusterMembers[cluster + 1];
           ++m) {
        finding.ClusterMembers.push_back(Described(state, clusters.Members[m]));
      }
    }
    finding.TextLine.clear();
    StringSink line(finding.TextLine);
    PutNote(line, sFileLabel, state, clusters, k);
    // PutNote ends its line with a line feed, which TextLine is kept without.
    finding.TextLine.pop_back();
    formatter.Report(finding);
  }
}

}  // namespace quorvin
