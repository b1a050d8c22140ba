#pragma once
// Near-duplicates gathered into clusters: the items (district names and
// variations) that the pair search links, one edit apart, form connected
// groups, and each group is told once, one entry per district in it. What is
// told grows with the items, not with the pairs they make: 16,000 districts
// spelling a name one way and 16,000 another make 256 million pairs but one
// cluster of 32,000 items.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/district_document.h"
#include "core/similar_pairs.h"

namespace quorvin {

// One district of a cluster: its members Members[FirstMember, EndMember)
// (file order), and the first item in file order that is one edit from one
// of them; MorePartners when there is another.
struct SimilarMemberDistrict {
  uint32_t FirstMember = 0;
  uint32_t EndMember = 0;
  SimilarItem Partner;
  bool MorePartners = false;
  bool operator==(const SimilarMemberDistrict&) const = default;
};

// The clusters in the order of their first members, flat: cluster c's
// members are Members[ClusterMembers[c], ClusterMembers[c + 1]) and its
// districts Districts[ClusterDistricts[c], ClusterDistricts[c + 1]), both
// in file order, so a district's members stand together.
struct SimilarClusters {
  std::vector<SimilarItem> Members;
  std::vector<SimilarMemberDistrict> Districts;
  std::vector<uint32_t> ClusterMembers{0};
  std::vector<uint32_t> ClusterDistricts{0};
  // The pairs of FindSimilarPairs, counted without making them.
  int64_t Pairs = 0;

  size_t Count() const { return ClusterMembers.size() - 1; }
  size_t MemberCount(size_t c) const { return ClusterMembers[c + 1] - ClusterMembers[c]; }
  size_t DistrictCount(size_t c) const { return ClusterDistricts[c + 1] - ClusterDistricts[c]; }
  // The cluster that member district k belongs to.
  size_t ClusterOfDistrict(size_t k) const;
};

// Two items are linked when FindSimilarPairs pairs them; a cluster is a
// connected group of two or more linked items.
SimilarClusters FindSimilarClusters(const DistrictDocument& state, unsigned Threads = 0);

// The same from the pairs themselves, item by item: plain, and as slow as the
// pairs are many. The reference the fast form is held to in the tests.
SimilarClusters SimilarClustersOfPairs(const DistrictDocument& state,
                                       const std::vector<SimilarPair>& pairs);

}  // namespace quorvin
