#pragma once

#include <cstddef>
#include <vector>

#include "engine/Text.h"
#include "model/FileEntry.h"

namespace velmor::execute {

/// The order of the entries of a run whose new names overlap current names of the selection
/// (work: row numbers), and which of them go through a temporary name. An entry whose new name is
/// the current name of another one that moves comes right after it, so that the name is free when
/// its turn comes; an entry on a cycle of such names cannot wait for a free name and takes a
/// temporary one, as does one whose new name is its own (a change of case only) or belongs to a
/// selected entry that keeps its name. Two selected entries whose names differ only in case make
/// the names ambiguous: then every entry takes a temporary name.
struct OverlapPlan {
    std::vector<std::size_t> order;  ///< row numbers
    std::vector<bool> temporary;     ///< by position in order
    std::vector<bool> awaited;       ///< another entry waits for its name; by position in order
};

/// The plan of the rows numbered work (in folder order); orderChains as
/// RenameRequest::orderChains, off: every entry in work order through a temporary name.
OverlapPlan PlanOverlaps(const std::vector<FileEntry>& rows, const std::vector<std::size_t>& work,
                         engine::Scheme scheme, bool orderChains);

}  // namespace velmor::execute
