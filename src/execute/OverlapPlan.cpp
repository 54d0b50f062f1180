#include "execute/OverlapPlan.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "execute/CaseKey.h"
#include "execute/KeyTable.h"

namespace velmor::execute {

namespace {

// Whether a and b differ at most in the case of ASCII letters: the only names a chain joins, so
// that the recovery of a killed run, which knows no scheme, sees every link of a chain too.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

OverlapPlan PlanOverlaps(const std::vector<FileEntry>& rows, const std::vector<std::size_t>& work,
                         engine::Scheme scheme, bool orderChains) {
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    const std::size_t n = work.size();
    OverlapPlan plan{work, std::vector<bool>(n, true), std::vector<bool>(n, false)};
    if (!orderChains) {
        return plan;
    }
    std::vector<std::size_t> workOf(rows.size(), none);
    for (std::size_t w = 0; w < n; ++w) {
        workOf[work[w]] = w;
    }
    std::string key;
    auto keyOf = [&](const FileEntry& row, std::string_view name) -> std::string_view {
        key.assign(row.relativePath);
        key += '/';
        AppendCaseKey(name, scheme, key);
        return key;
    };
    // The mover holding each current name of the selection (none for one that stays).
    KeyTable table;
    table.Reserve(rows.size());
    std::vector<std::size_t> holder;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].selected) {
            continue;
        }
        const std::size_t at = table.Add(keyOf(rows[i], rows[i].name));
        if (++table.At(at).count > 1) {
            return plan;
        }
        holder.push_back(workOf[i]);
    }
    std::vector<std::size_t> target(n, none);
    std::vector<bool> temporary(n, false);
    for (std::size_t w = 0; w < n; ++w) {
        const FileEntry& row = rows[work[w]];
        const std::size_t at = table.Find(keyOf(row, row.newName));
        if (at == KeyTable::npos) {
            continue;
        }
        const std::size_t h = holder[at];
        if (h == none || h == w || !SameIgnoringAsciiCase(row.newName, rows[work[h]].name)) {
            temporary[w] = true;
        } else {
            target[w] = h;
        }
    }
    auto next = [&](std::size_t w) { return temporary[w] ? none : target[w]; };
    // Cycles: each path is walked once; one that comes back onto itself closes a cycle.
    std::vector<char> state(n, 0);  // 0 not seen, 1 on the path being walked, 2 done
    std::vector<std::size_t> path;
    for (std::size_t s = 0; s < n; ++s) {
        path.clear();
        std::size_t w = s;
        for (; w != none && state[w] == 0; w = next(w)) {
            state[w] = 1;
            path.push_back(w);
        }
        if (w != none && state[w] == 1) {
            for (auto it = std::find(path.begin(), path.end(), w); it != path.end(); ++it) {
                temporary[*it] = true;
            }
        }
        for (const std::size_t p : path) {
            state[p] = 2;
        }
    }
    // Each entry after the one whose name it takes.
    std::vector<bool> awaited(n, false);
    for (std::size_t w = 0; w < n; ++w) {
        if (next(w) != none) {
            awaited[next(w)] = true;
        }
    }
    plan.order.clear();
    plan.temporary.clear();
    plan.awaited.clear();
    std::vector<bool> placed(n, false);
    for (std::size_t s = 0; s < n; ++s) {
        path.clear();
        for (std::size_t w = s; w != none && !placed[w]; w = next(w)) {
            placed[w] = true;
            path.push_back(w);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            plan.order.push_back(work[*it]);
            plan.temporary.push_back(temporary[*it]);
            plan.awaited.push_back(awaited[*it]);
        }
    }
    return plan;
}

}  // namespace velmor::execute
